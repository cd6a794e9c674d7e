#include "navigation/voice/alerts/routing_alert.h"

#include "platform/dispatch/queue.h"

void TKVx_RoutingAlertGenerator::generateAlertForSpeechMessage(const TKVx_SpeechMessage::Ptr& message,
                                                               Completion completion) {
  if (completion)
    dispatch::MainQueue().async(std::bind_front(std::move(completion), message, alertForSpeechMessage(message)));
}
