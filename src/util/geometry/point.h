#pragma once

#include <cmath>
#include <compare>
#include <iosfwd>
#include <type_traits>
#include <utility>

namespace geometry3d {

/// A planar displacement. Products of integer vectors are formed in double, so they cannot overflow.
template <typename T>
struct Vector2 {
  using Real = std::conditional_t<std::is_floating_point_v<T>, T, double>;

  T x{};
  T y{};

  /// Converts each coordinate with `static_cast`.
  template <typename U>
  constexpr Vector2<U> Cast() const {
    return {static_cast<U>(x), static_cast<U>(y)};
  }

  constexpr Real DotProd(const Vector2& v) const { return Real(x) * v.x + Real(y) * v.y; }
  /// Positive when `v` turns left of this vector.
  constexpr Real CrossProd(const Vector2& v) const { return Real(x) * v.y - Real(y) * v.x; }
  constexpr Real Norm2() const { return DotProd(*this); }
  Real Norm() const { return std::sqrt(Norm2()); }
  /// Radians counter-clockwise from +x.
  Real Angle() const { return std::atan2(Real(y), Real(x)); }
  /// This vector turned a quarter to the left.
  constexpr Vector2 Ortho() const { return {T(-y), x}; }
  /// The unit vector of the same direction; zero stays zero.
  Vector2 Normalize() const
    requires std::is_floating_point_v<T>
  {
    const T norm = Norm();
    return norm == 0 ? Vector2{} : *this / norm;
  }

  constexpr Vector2& operator+=(const Vector2& v) { return *this = *this + v; }
  constexpr Vector2& operator-=(const Vector2& v) { return *this = *this - v; }
  constexpr Vector2& operator*=(T k) { return *this = *this * k; }
  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {T(a.x + b.x), T(a.y + b.y)}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {T(a.x - b.x), T(a.y - b.y)}; }
  friend constexpr Vector2 operator-(const Vector2& v) { return {T(-v.x), T(-v.y)}; }
  friend constexpr Vector2 operator*(const Vector2& v, T k) { return {T(v.x * k), T(v.y * k)}; }
  friend constexpr Vector2 operator*(T k, const Vector2& v) { return v * k; }
  friend constexpr Vector2 operator/(const Vector2& v, T k) { return {T(v.x / k), T(v.y / k)}; }
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  template <typename H>
  friend H AbslHashValue(H h, const Vector2& v) {
    return H::combine(std::move(h), v.x, v.y);
  }
};

/// A planar position, ordered by x and then y. Its arithmetic knows nothing of the world's seam: see `WrappedDelta`.
template <typename T>
struct Point2 {
  T x{};
  T y{};

  /// Converts each coordinate with `static_cast`.
  template <typename U>
  constexpr Point2<U> Cast() const {
    return {static_cast<U>(x), static_cast<U>(y)};
  }
  /// The displacement from the origin, widened to double.
  constexpr Vector2<double> ToVector() const { return {double(x), double(y)}; }

  constexpr Point2& operator+=(const Vector2<T>& v) { return *this = *this + v; }
  constexpr Point2& operator-=(const Vector2<T>& v) { return *this = *this - v; }
  friend constexpr Point2 operator+(const Point2& p, const Vector2<T>& v) { return {T(p.x + v.x), T(p.y + v.y)}; }
  friend constexpr Point2 operator-(const Point2& p, const Vector2<T>& v) { return {T(p.x - v.x), T(p.y - v.y)}; }
  friend constexpr Vector2<T> operator-(const Point2& a, const Point2& b) { return {T(a.x - b.x), T(a.y - b.y)}; }
  friend constexpr auto operator<=>(const Point2&, const Point2&) = default;

  template <typename H>
  friend H AbslHashValue(H h, const Point2& p) {
    return H::combine(std::move(h), p.x, p.y);
  }
};

/// The position at displacement `v` from the origin.
template <typename T>
constexpr Point2<T> ToPoint(const Vector2<T>& v) {
  return {v.x, v.y};
}

/// An axis-aligned rectangle, closed on all sides. It is empty when `lo` exceeds `hi` on either axis.
template <typename T>
struct Rectangle {
  Point2<T> lo;
  Point2<T> hi;

  constexpr bool IsEmpty() const { return lo.x > hi.x || lo.y > hi.y; }
  constexpr bool Contains(const Point2<T>& p) const { return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y; }
  friend constexpr bool operator==(const Rectangle&, const Rectangle&) = default;
};

template <typename Char, typename T>
std::basic_ostream<Char>& operator<<(std::basic_ostream<Char>& out, const Vector2<T>& v) {
  return out << "[" << v.x << ", " << v.y << "]";
}

template <typename Char, typename T>
std::basic_ostream<Char>& operator<<(std::basic_ostream<Char>& out, const Point2<T>& p) {
  return out << Vector2<T>{p.x, p.y};
}

}  // namespace geometry3d
