/*
 * Checks ChooseRenderer, which picks a GPU or software renderer from plain facts, so no window or
 * graphics driver is needed. Each case pairs a set of facts with the full choice expected, and
 * Name makes a wrong reason readable in the failure message.
 */
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>

namespace {

using Platform::ChooseRenderer;
using Platform::RendererChoice;
using Platform::RendererFacts;
using Reason = RendererChoice::Reason;

// The switch has no default, so a compiler can warn when a new reason lacks a name; the return
// after it covers values outside the list.
const char* Name(Reason reason) {
    switch (reason) {
        case Reason::Gpu:
            return "Gpu";
        case Reason::SoftwareAsked:
            return "SoftwareAsked";
        case Reason::NoGpu:
            return "NoGpu";
        case Reason::EmulatedGpu:
            return "EmulatedGpu";
    }
    return "?";
}

// The tests that open windows ask for software, so the other paths are only seen here.
TEST(ChooseRenderer, PicksByWhatWasAskedAndWhatTheGpuIs) {
    struct Case {
        const char* name;
        RendererFacts facts;
        RendererChoice want;
    };
    const char* llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
    // Going by the case names, the facts are: software asked, GPU renderer present, name of an
    // emulated GPU, driver named in SDL_RENDER_DRIVER. Naming the driver turns llvmpipe from
    // EmulatedGpu into Gpu, but cannot help when there is no GPU renderer.
    const Case cases[] = {
        {"a real GPU", {false, true, "", false}, {Reason::Gpu, false, false}},
        {"a real GPU named in SDL_RENDER_DRIVER", {false, true, "", true}, {Reason::Gpu, false, false}},
        {"an emulated GPU", {false, true, llvmpipe, false}, {Reason::EmulatedGpu, true, true}},
        {"an emulated GPU named in SDL_RENDER_DRIVER", {false, true, llvmpipe, true}, {Reason::Gpu, false, false}},
        {"no GPU renderer", {false, false, "", false}, {Reason::NoGpu, true, false}},
        {"no GPU renderer though one was named", {false, false, "", true}, {Reason::NoGpu, true, false}},
        {"software asked", {true, false, "", false}, {Reason::SoftwareAsked, true, true}},
        {"software asked wins over every GPU fact", {true, true, llvmpipe, true}, {Reason::SoftwareAsked, true, true}},
    };
    for (const Case& c : cases) {
        const RendererChoice got = ChooseRenderer(c.facts);
        EXPECT_STREQ(Name(got.reason), Name(c.want.reason)) << c.name;
        EXPECT_EQ(got.software, c.want.software) << c.name;
        EXPECT_EQ(got.straightToWindow, c.want.straightToWindow) << c.name;
    }
}

}  // namespace
