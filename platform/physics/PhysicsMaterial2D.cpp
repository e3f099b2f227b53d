/*
 * Keeps two checked numbers and pushes each accepted change to the colliders in the user list
 * through ApplyMaterial. The list holds bare pointers, so a collider has to leave it before it
 * dies.
 */
#include "platform/physics/PhysicsMaterial2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {

namespace {

// NaN fails the comparison and infinity fails isfinite, so neither is stored.
bool ValidFriction(float v) { return v >= 0.0f && std::isfinite(v); }
bool ValidBounciness(float v) { return v >= 0.0f && std::isfinite(v); }

}  // namespace

// Going through the setters means a refused argument leaves the member's initial 0.4 or 0; no
// collider is listed yet, so Changed reaches nobody.
PhysicsMaterial2D::PhysicsMaterial2D(float f, float b) {
    SetFriction(f);
    SetBounciness(b);
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::SetFriction(float value) {
    if (!ValidFriction(value)) {
        Refuse("PhysicsMaterial2D", "friction must be a finite number of 0 or more, got " + std::to_string(value) +
                                        "; kept " + std::to_string(friction) + ".");
        return;
    }
    if (value == friction) return;
    friction = value;
    Changed();
}

void PhysicsMaterial2D::SetBounciness(float value) {
    if (!ValidBounciness(value)) {
        Refuse("PhysicsMaterial2D", "bounciness must be a finite number of 0 or more, got " + std::to_string(value) +
                                        "; kept " + std::to_string(bounciness) + ".");
        return;
    }
    if (value == bounciness) return;
    bounciness = value;
    Changed();
}

// ApplyMaterial must not add or remove users, which would invalidate this loop.
void PhysicsMaterial2D::Changed() {
    for (Collider2D* c : users) c->ApplyMaterial();
}

void PhysicsMaterial2D::AddUser(Collider2D& collider) {
    if (std::find(users.begin(), users.end(), &collider) == users.end()) users.push_back(&collider);
}

void PhysicsMaterial2D::RemoveUser(Collider2D& collider) {
    users.erase(std::remove(users.begin(), users.end(), &collider), users.end());
}

}  // namespace Platform
