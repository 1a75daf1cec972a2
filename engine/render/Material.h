#pragma once
// A material: a name and named shader properties (colours and numbers).
// Shared by handle: every renderer holding the same std::shared_ptr draws the
// same properties; Clone() makes an independent copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Material {
public:
    static std::shared_ptr<Material> Create(std::string name);
    explicit Material(std::string name) : name_(std::move(name)) {}

    // Process-wide ids for property names, stable for the process; look them up once.
    static int PropertyToID(std::string_view propertyName);
    static const std::string& PropertyName(int id);  // empty for an unknown id

    // A copy with the same properties, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

    // Setting a non-finite value is refused (logged). Getting a property the
    // material does not have gives the type's zero (black, 0).
    void SetColor(std::string_view property, Color c) { SetColor(PropertyToID(property), c); }
    void SetColor(int id, Color c);
    Color GetColor(std::string_view property) const { return GetColor(PropertyToID(property)); }
    Color GetColor(int id) const;
    // Floats and ints share one number per property; GetInt rounds.
    void SetFloat(std::string_view property, float v) { SetFloat(PropertyToID(property), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view property) const { return GetFloat(PropertyToID(property)); }
    float GetFloat(int id) const;
    void SetInt(std::string_view property, int v) { SetFloat(PropertyToID(property), static_cast<float>(v)); }
    void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
    int GetInt(std::string_view property) const { return GetInt(PropertyToID(property)); }
    int GetInt(int id) const;
    bool HasProperty(std::string_view property) const { return HasProperty(PropertyToID(property)); }
    bool HasProperty(int id) const;
    std::vector<std::string> PropertyNames() const;

    // The main colour, "_Color".
    Color color() const;
    void SetColor(Color c);

private:
    std::string name_;
    std::map<int, Color> colors_;
    std::map<int, float> numbers_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
