/*
 * Keeps one shared measurer pointer behind Get and Set without owning it, so whoever installs a
 * measurer must keep it alive.
 */
#include "platform/ui/TextMeasurer.h"

namespace Platform {

namespace {

const TextMeasurer*& Current() {
    static const TextMeasurer* measurer = nullptr;
    return measurer;
}

}  // namespace

const TextMeasurer* TextMeasurer::Get() { return Current(); }
void TextMeasurer::Set(const TextMeasurer* measurer) { Current() = measurer; }

}  // namespace Platform
