#pragma once

#include <span>
#include <typeinfo>

#include "map_framework/services/registry.h"

// How the five design-system services are described to the registry: a record for each interface, a record for each
// class bound to one, and the functions that make, name and describe them. A host addresses a service by its record,
// `TKVx_QNVRegistry::shared().internalService(&QNVGenerated_WEFOpacity_API, TKVx_QNVScopeTagSetCreateWithZeroTags())`,
// or by the record's name through `apiNamed("WEFOpacity_API")`.

/// What a host may pass to a factory; the design-system factories need none of it.
using TKVx_QNVFactoryOptions = std::map<std::string, std::string, std::less<>>;

extern const TKVx_QNVAPI TKVx_QNVGenerated_WEFColor_API;
extern const TKVx_QNVAPI TKVx_QNVGenerated_WEFFont_API;
extern const TKVx_QNVAPI QNVGenerated_WEFOpacity_API;
extern const TKVx_QNVAPI QNVGenerated_WEFNavigationColor_API;
extern const TKVx_QNVAPI QNVGenerated_WEFMigrationColor_API;

extern const TKVx_QNVImplementation TKVx_QNVGenerated_WEFKV8Color_WEFColor;
extern const TKVx_QNVImplementation QNVGenerated_WEFSystemFont_WEFFont;
extern const TKVx_QNVImplementation QNVGenerated_WEFOpacity_WEFOpacity;
extern const TKVx_QNVImplementation QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor;
extern const TKVx_QNVImplementation QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor;

/// Every binding above, for the registry.
std::span<const TKVx_QNVBinding> TKVx_WEFServiceBindings();
/// Hands the bindings to the shared registry once; the injectors call it before their first lookup.
void TKVx_WEFRegisterServices();

// Each factory makes a new service. The plain one stands in the implementation record; the process-wide ones ignore
// their arguments, and the navigation colours are for the session of tag 0.

std::shared_ptr<void> TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactory(TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> TKVx_QNVGenerated_WEFKV8Color_WEFColor_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet tags, const TKVx_QNVFactoryOptions& options);
const TKVx_QNVImplementation* TKVx_QNVGenerated_WEFKV8Color_WEFColor_Identifier();

std::shared_ptr<void> QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactory(TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> QNVGenerated_WEFSystemFont_WEFFont_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet tags, const TKVx_QNVFactoryOptions& options);
const TKVx_QNVImplementation* QNVGenerated_WEFSystemFont_WEFFont_Identifier();

std::shared_ptr<void> QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactory(TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> QNVGenerated_WEFOpacity_WEFOpacity_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet tags, const TKVx_QNVFactoryOptions& options);
const TKVx_QNVImplementation* QNVGenerated_WEFOpacity_WEFOpacity_Identifier();

std::shared_ptr<void> QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactory(
    TKVx_QNVScopeTagSet tags);
/// Takes the session's ID itself.
std::shared_ptr<void> QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_ImplementationFactoryWithTagsAndOptions(
    const TKVMapSessionID& sessionID, const TKVx_QNVFactoryOptions& options);
const TKVx_QNVImplementation* QNVGenerated_WEFKV9NavigationColor_WEFNavigationColor_Identifier();

std::shared_ptr<void> QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactory(
    TKVx_QNVScopeTagSet tags);
std::shared_ptr<void> QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_ImplementationFactoryWithTagsAndOptions(
    TKVx_QNVScopeTagSet tags, const TKVx_QNVFactoryOptions& options);
const TKVx_QNVImplementation* QNVGenerated_WEFKV8MigrationColor_WEFMigrationColor_Identifier();

// The interface that each record describes: what a host casts the looked-up object to.

const std::type_info& QNVGenerated_WEFColor_API_Protocol();
const std::type_info& QNVGenerated_WEFFont_API_Protocol();
const std::type_info& QNVGenerated_WEFOpacity_API_Protocol();
const std::type_info& QNVGenerated_WEFNavigationColor_API_Protocol();
const std::type_info& QNVGenerated_WEFMigrationColor_API_Protocol();
