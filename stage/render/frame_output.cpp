/*
 * Decides after each engine frame whether an image is needed, draws it at most once, and gives
 * that one image to the PNG writer and the window. Start has to succeed before AfterFrame does
 * anything; Stop ends the output and gives up the window. The frame and the byte buffer are
 * members, reused from one frame to the next.
 */
#include "stage/render/frame_output.h"

#include <charconv>
#include <filesystem>

#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/png_output.h"
#include "stage/render/window.h"
#include "stage/time.h"

namespace stage {

bool FrameOutputOptions::ParseFrameList(const std::string& list)
{
    // Numbers are gathered aside, so a bad list leaves `frames` as it was. "5,5" gives one entry
    // and "1," is accepted, while "1,,2", "1, 2" and an empty list are refused.
    std::set<int> out;
    std::size_t i = 0;
    while (i < list.size()) {
        std::size_t comma = list.find(',', i);
        if (comma == std::string::npos)
            comma = list.size();
        int value = 0;
        auto [end, ec] = std::from_chars(list.data() + i, list.data() + comma, value);
        if (ec != std::errc() || end != list.data() + comma || value < 0)
            return false;
        out.insert(value);
        i = comma + 1;
    }
    if (out.empty())
        return false;
    frames = std::move(out);
    return true;
}

FrameOutput::FrameOutput() = default;
// Takes the window's input out of use before the window member is destroyed.
FrameOutput::~FrameOutput() { Stop(); }

bool FrameOutput::Start(const FrameOutputOptions& options, std::string& error)
{
    opts = options;
    if (!opts.folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(opts.folder, ec);
        if (ec || !std::filesystem::is_directory(opts.folder)) {
            error = "cannot make the frame folder \"" + opts.folder + "\": " + ec.message();
            return false;
        }
    }
    if (opts.window) {
        const int w = opts.width > 0 ? opts.width : Screen::width();
        const int h = opts.height > 0 ? opts.height : Screen::height();
        window = Window::Open(w, h, opts.title);
        if (window)
            Input::SetBackend(window->input());
    }
    started = true;
    return true;
}

std::shared_ptr<InputBackend> FrameOutput::windowInput() const
{
    if (!window)
        return nullptr;
    return window->input();
}

bool FrameOutput::AfterFrame()
{
    // True tells the host to carry on, so an output that was not started never ends the run.
    if (!started)
        return true;
    const int n = Time::frameCount();
    // With every 10 and a listed frame 3, frames 3, 10 and 20 are saved, and frame 0 too if it
    // comes by. A frame that matches both ways is written once.
    const bool save = !opts.folder.empty() &&
                      ((opts.every > 0 && n % opts.every == 0) || opts.frames.count(n) > 0);
    if (save || window) {
        const int w = opts.width > 0 ? opts.width : Screen::width();
        const int h = opts.height > 0 ? opts.height : Screen::height();
        FrameRenderer::Get().Render(frame, w, h);
    }
    if (save) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", n);
        const std::string path = (std::filesystem::path(opts.folder) / name).string();
        std::string error;
        if (WriteFramePng(frame, path, error, &scratch)) {
            ++saved;
            // The list of paths stops growing here; the count of saved files goes on.
            if (files.size() < 100000)
                files.push_back(path);
        } else {
            EngineLog::LogError("frame output: " + error);
        }
    }
    if (window) {
        // The PNG writer was handed the same buffer, so it is filled anew for the window. The last
        // argument below is the row length in bytes, four per pixel.
        frame.ToStraightRGBA(scratch);
        window->Present(scratch.data(), frame.width(), frame.height(), frame.width() * 4);
        if (!window->PumpEvents())
            return false;
    }
    return true;
}

void FrameOutput::Stop()
{
    if (window) {
        // Input lets go of the window's backend before the window itself goes.
        Input::SetBackend(nullptr);
        window.reset();
    }
    started = false;
}

} // namespace stage
