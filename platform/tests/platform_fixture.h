/*
 * Process-wide state that platform code reads (bridges, platform, player, log output) is set
 * before each test and put back after it. A derived fixture must call this SetUp before changing
 * any of it. Tests then script and inspect the Java side through `java`.
 */
#pragma once
// A fresh engine scene and a scripted Java side installed as the bridge of the process, with the
// player acting as Android; everything is put back afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "platform/crash_reporter.h"
#include "platform/fake_java_bridge.h"
#include "platform/ios_sdk.h"
#include "platform/ios_sdk_bridge.h"
#include "platform/system_sdk.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"

namespace game::testing {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        java = std::make_shared<FakeJavaBridge>();
        JavaBridge::Install(java);
        stage::Application::SetPlatform(stage::RuntimePlatform::Android);
    }
    void TearDown() override
    {
        // Comes before the bridges are replaced, so cached handles go back to the fake that gave
        // them out. It also clears SystemSDK's events, whose lambdas may refer to locals of the
        // finished test.
        SystemSDK::Destroy();
        for (IosSdk::Callback* c : {&IosSdk::onIosInitBack, &IosSdk::onIosLoginBack, &IosSdk::onIosPayBack,
                                    &IosSdk::onIosGetSerVerList, &IosSdk::getCurrFlag, &IosSdk::onIosLogout,
                                    &IosSdk::onGetIosSwithAndChannelIdAndMasterId, &IosSdk::isInited,
                                    &IosSdk::onIosExit, &IosSdk::onIosSdkToTsMessage})
            *c = nullptr;
        JavaBridge::Install(nullptr);
        IosSdkBridge::Install(nullptr);
        CrashReporter::Install(nullptr);
        stage::Player::Reset();
        stage::EngineLog::SetPrintToStderr(true);
    }

    std::shared_ptr<FakeJavaBridge> java;
};

} // namespace game::testing
