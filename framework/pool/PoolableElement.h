#pragma once

#include "framework/core/Base.h"

namespace Quarnix::Pool {

/// Base of every pooled component: coins, road blocks, floating texts, flying coin icons.
/// The pool calls the hooks below on hand-out and give-back; the element resets itself there.
class PoolableElement : public Core::Base {
public:
    /// Each hand-out, after the object has been switched on.
    virtual void Subscribe() {}
    /// Each give-back, first.
    virtual void Unsubscribe() {}
    /// Each hand-out, last.
    virtual void OnRetrieved() {}
    /// Each give-back, after Unsubscribe.
    virtual void OnReturned() {}
};

}  // namespace Quarnix::Pool
