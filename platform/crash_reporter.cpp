#include "platform/crash_reporter.h"

#include "stage/engine_log.h"

namespace game {

namespace {

std::shared_ptr<CrashReporter>& Slot()
{
    static std::shared_ptr<CrashReporter> current = std::make_shared<DesktopCrashReporter>();
    return current;
}

} // namespace

const std::shared_ptr<CrashReporter>& CrashReporter::Current() { return Slot(); }

void CrashReporter::Install(std::shared_ptr<CrashReporter> reporter)
{
    Slot() = reporter ? std::move(reporter) : std::make_shared<DesktopCrashReporter>();
}

void DesktopCrashReporter::EnableExceptionHandler()
{
    if (enabled)
        return;
    enabled = true;
    stage::EngineLog::Log("crash reporter: exception handler on");
}

void DesktopCrashReporter::SetUserId(const std::string& userId)
{
    userId_ = userId;
    stage::EngineLog::Log("crash reporter: user id " + (userId.empty() ? std::string("(none)") : userId));
}

void FakeCrashReporter::EnableExceptionHandler()
{
    enabled = true;
    calls.push_back("enable");
}

void FakeCrashReporter::SetUserId(const std::string& userId)
{
    userId_ = userId;
    calls.push_back("user:" + userId);
}

} // namespace game
