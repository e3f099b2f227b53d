#pragma once

namespace Platform {

/// Where a platform service is found: the implementation the program (or a test) handed in,
/// else a do-nothing stand-in of type Fallback that the locator owns, so callers never check for
/// a missing service. Each service keeps one, as a function-local static in its .cpp.
template <typename Service, typename Fallback>
class ServiceLocator {
public:
    Service& Get() { return current ? *current : fallback; }
    /// Hands in the implementation; nullptr goes back to the stand-in. The caller keeps ownership.
    void Set(Service* service) { current = service; }
    Fallback& GetFallback() { return fallback; }

private:
    Fallback fallback;
    Service* current = nullptr;
};

}  // namespace Platform
