/*
 * Keeps a duplicate-free list of animators it does not own and solves them in list order.
 */
#include "platform/render/AnimatorSystem.h"

#include "platform/render/Animator.h"

#include <algorithm>

namespace Platform {

void AnimatorSystem::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) { std::erase(animators, &animator); }

void AnimatorSystem::LateFrame() {
    // Indexing stays valid even if a solve makes the list grow.
    for (std::size_t i = 0; i < animators.size(); ++i) animators[i]->SolveIK();
}

}  // namespace Platform
