#include <gtest/gtest.h>

#include "ui/window/OpenGLAvailability.h"

// Which renderers the editor takes OpenGL from: the GL_RENDERER strings
// drivers report (Mesa's own renderers, GPU drivers, a virtual machine's).
namespace
{
struct RendererCase
{
    const char* renderer;
    bool software;
};

TEST (OpenGLRenderer, SoftwareRasterisersAreToldFromGpus)
{
    const RendererCase cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "llvmpipe (LLVM 11.0.1, 128 bits)", true },
        { "softpipe", true },
        { "Software Rasterizer", true },
        { "Mesa X11 swrast", true },
        { "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true },
        { "D3D12 (Microsoft Basic Render Driver)", true },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "AMD Radeon RX 6800 XT (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2", false },
        { "virgl (ANGLE (NVIDIA, NVIDIA GeForce GTX 1080))", false },
        { "SVGA3D; build: RELEASE; LLVM;", false },
        { "D3D12 (NVIDIA GeForce RTX 3060)", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tarnoaudio::isSoftwareRenderer (c.renderer), c.software) << "\"" << c.renderer << "\"";
}

// Headless (no X display) the probe finds no context, and neither use
// of OpenGL attaches one: the editor paints in software.
TEST (OpenGLRenderer, WithoutADisplayNeitherUseTakesOpenGL)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        GTEST_SKIP() << "a display is open";

    EXPECT_FALSE (tarnoaudio::askDisplayForOpenGL().contextWorks);

    for (const auto use : { tarnoaudio::OpenGLUse::softwareRenderersToo, tarnoaudio::OpenGLUse::hardwareOnly })
    {
        tarnoaudio::setOpenGLUse (use);
        EXPECT_FALSE (tarnoaudio::shouldRenderWithOpenGL());
    }
}
} // namespace
