#pragma once

#include <vector>

namespace Platform {

class Collider2D;

/// Friction and bounciness shared by colliders through a std::shared_ptr. Changing a value updates
/// every collider using the material at once, including the friction and bounciness of the contacts
/// they are in right now (Box2D copies both into a contact when it begins).
class PhysicsMaterial2D {
public:
    /// friction: Coulomb coefficient, 0 or more (0.4 typical); bounciness: restitution, 0 to 1.
    explicit PhysicsMaterial2D(float friction = 0.4f, float bounciness = 0.0f);
    PhysicsMaterial2D(const PhysicsMaterial2D&) = delete;
    PhysicsMaterial2D& operator=(const PhysicsMaterial2D&) = delete;
    ~PhysicsMaterial2D();

    /// Coulomb friction coefficient, 0 or more. A wheel: 0.5 to 1.5.
    float GetFriction() const { return friction; }
    /// Sets friction (finite, 0 or more) on every user and its live contacts.
    void SetFriction(float value);
    /// Restitution: 0 keeps nothing of the impact speed, 1 bounces back fully.
    float GetBounciness() const { return bounciness; }
    /// Sets bounciness (finite, 0 or more) on every user and its live contacts.
    void SetBounciness(float value);

    /// Colliders using this material now.
    int GetUserCount() const { return static_cast<int>(users.size()); }

private:
    friend class Collider2D;

    void AddUser(Collider2D& collider);
    void RemoveUser(Collider2D& collider);
    void Changed();

    float friction = 0.4f;
    float bounciness = 0.0f;
    std::vector<Collider2D*> users;
};

}  // namespace Platform
