#pragma once
// One parameter value of an analytics event: text, whole number, number or flag.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

class Value {
public:
    using Variant = std::variant<std::string, std::int32_t, float, bool>;

    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v ? v : "")) {}
    Value(std::int32_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(bool v) : v_(v) {}

    const Variant& get() const { return v_; }
    friend bool operator==(const Value&, const Value&) = default;

private:
    Variant v_;
};

// In the order the event lists them; that order is kept on the way to the log.
using EventParameters = std::vector<std::pair<std::string, Value>>;

}  // namespace services
