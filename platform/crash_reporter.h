#pragma once
// The crash-report SDK's switch: its exception handler goes on first thing at boot, and scripts
// give it the player's user id once known. `CrashReporter::Current()` is the reporter of the
// process (the desktop one unless a player or a test installs another). Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace game {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    // Switches the exception handler on; switching it on again changes nothing.
    virtual void EnableExceptionHandler() = 0;
    virtual bool IsEnabled() const = 0;
    // The user id reports carry from now on (empty: none).
    virtual void SetUserId(const std::string& userId) = 0;
    virtual const std::string& UserId() const = 0;

    static const std::shared_ptr<CrashReporter>& Current();
    // Installs `reporter` (none: back to the desktop one).
    static void Install(std::shared_ptr<CrashReporter> reporter);
};

// This player has no crash-report service: the reporter keeps its state and writes each change
// to the engine log (where the host's own crash output already goes).
class DesktopCrashReporter final : public CrashReporter {
public:
    void EnableExceptionHandler() override;
    bool IsEnabled() const override { return enabled; }
    void SetUserId(const std::string& userId) override;
    const std::string& UserId() const override { return userId_; }

private:
    bool enabled = false;
    std::string userId_;
};

// Records every call in order ("enable", "user:<id>") for tests.
class FakeCrashReporter final : public CrashReporter {
public:
    void EnableExceptionHandler() override;
    bool IsEnabled() const override { return enabled; }
    void SetUserId(const std::string& userId) override;
    const std::string& UserId() const override { return userId_; }

    const std::vector<std::string>& Calls() const { return calls; }

private:
    bool enabled = false;
    std::string userId_;
    std::vector<std::string> calls;
};

} // namespace game
