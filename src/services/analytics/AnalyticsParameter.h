/*
 * Holds one named value together with a tag for its type. The factories fill the field that the
 * tag names and leave the others at zero or empty.
 */
#pragma once
#include <cstdint>
#include <string>

// A parameter as the analytics service takes it: integers, floating values and texts.
struct AnalyticsParameter {
  enum class Kind { Integer, Double, Text };

  std::string name;
  Kind kind = Kind::Text;
  int64_t integer = 0;
  double number = 0;
  std::string text;

  static AnalyticsParameter Integer(std::string name, int64_t v) { return {std::move(name), Kind::Integer, v, 0, {}}; }
  static AnalyticsParameter Double(std::string name, double v) { return {std::move(name), Kind::Double, 0, v, {}}; }
  static AnalyticsParameter Text(std::string name, std::string v) { return {std::move(name), Kind::Text, 0, 0, std::move(v)}; }

  // Compares every field, the kind included: Integer 1 and Double 1 are not equal.
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};
