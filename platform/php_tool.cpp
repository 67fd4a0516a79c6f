/*
 * Sends form posts and reports each outcome through a callback. LoadUrlByPost starts a request and
 * queues it on a driver component, created when missing; the driver's Update polls the queue each
 * frame, removes finished entries and calls back. Destroying the driver aborts what is left.
 */
#include "platform/php_tool.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"

namespace game {

namespace {

stage::Ref<PhpToolDriver>& Driver()
{
    static stage::Ref<PhpToolDriver> driver;
    return driver;
}

PhpToolDriver* EnsureDriver()
{
    auto& driver = Driver();
    // A destroyed driver is replaced as well, so posting works again after its node is gone.
    if (!driver || driver->IsDestroyed()) {
        auto node = stage::Scenode::Create("PhpTool");
        stage::DontDestroyOnLoad(node.Get());
        driver = node->AddComponent<PhpToolDriver>();
    }
    return driver.Get();
}

bool IsHttpUrl(const std::string& url)
{
    auto starts = [&](const char* p) {
        const std::string prefix = p;
        if (url.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

} // namespace

void PhpTool::LoadUrlByPost(const std::string& url, const std::string& postData, Callback callback)
{
    if (!IsHttpUrl(url)) {
        stage::EngineLog::LogWarning("PhpTool.LoadUrlByPost: not an http(s) url: " + url);
        // Runs inside this call, not from Update, so an exception it throws reaches the caller.
        if (callback)
            callback(std::string("not an http(s) url: ") + url, std::nullopt);
        return;
    }
    stage::WebRequestOptions options;
    options.connectTimeout = connectTimeout;
    options.stallTimeout = stallTimeout;
    options.timeout = timeout;
    auto request = stage::WebRequest::Post(url, postData, "application/x-www-form-urlencoded", options);
    EnsureDriver()->pending.push_back({std::move(request), std::move(callback)});
}

int PhpTool::PendingCount()
{
    auto& driver = Driver();
    // No driver is created just to count.
    return driver && !driver->IsDestroyed() ? static_cast<int>(driver->pending.size()) : 0;
}

void PhpToolDriver::Update()
{
    // Finished posts are taken out before their callbacks run, so a callback that posts again
    // (or throws) leaves the list whole and no callback runs twice.
    for (std::size_t i = 0; i < pending.size();) {
        if (!pending[i].request->isDone()) {
            ++i;
            continue;
        }
        Pending done = std::move(pending[i]);
        // The index stays put, as the next entry slides into this place: with A done and B
        // running, B is then looked at under index 0.
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (!done.callback)
            continue;
        const std::string& error = done.request->error();
        try {
            if (!error.empty())
                done.callback(error, std::nullopt);
            else
                done.callback(std::nullopt, done.request->text());
        } catch (const std::exception& e) {
            stage::EngineLog::LogException(e);
        }
    }
}

void PhpToolDriver::OnDestroy()
{
    // The run is ending (the driver survives scene loads): posts in flight are dropped unanswered.
    for (auto& p : pending)
        p.request->Abort();
    pending.clear();
}

} // namespace game
