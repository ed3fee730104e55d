/*
 * Checks how install outcomes and pipeline events are classified. Each outcome must map to its
 * fixed exit code for the unattended run and have its own name. Event codes map to meanings, and
 * anything not listed, including 0, means Continue. A second argument refines only code 1004: one
 * value turns a failed download into DiskFull and another into ProxySignIn.
 */
#include "ui/InstallOutcome.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(InstallOutcomeTest, ExitCodesOfTheUnattendedRun) {
    struct Case { InstallOutcome outcome; int code; };
    const Case cases[] = {
        {InstallOutcome::Installed, 0},       {InstallOutcome::AnotherInstaller, -1},
        {InstallOutcome::ProductRunning, 10}, {InstallOutcome::InvalidFolder, 11},
        {InstallOutcome::LowDiskSpace, 12},   {InstallOutcome::NoNetwork, 13},
        {InstallOutcome::DownloadFailed, 20}, {InstallOutcome::UninstallFailed, 30},
        {InstallOutcome::PackageFailed, 40}, {InstallOutcome::DiskFull, 22},
        {InstallOutcome::ProxySignIn, 21},
    };
    // A set drops duplicates, so its size equals the number of cases only when no two outcomes
    // share a name.
    std::set<std::wstring> names;
    for (const Case& c : cases) {
        EXPECT_EQ(UnattendedExitCode(c.outcome), c.code);
        names.insert(OutcomeName(c.outcome));
    }
    EXPECT_EQ(names.size(), sizeof cases / sizeof cases[0]);  // each told apart in the log
}

TEST(InstallOutcomeTest, WhatEventsMean) {
    struct Case { int code; EventMeaning meaning; };
    const Case cases[] = {
        {1001, EventMeaning::DownloadStarted}, {1002, EventMeaning::Continue},
        {1003, EventMeaning::Continue},        {1004, EventMeaning::DownloadFailed},
        {1005, EventMeaning::Continue},        {1006, EventMeaning::Continue},
        {2001, EventMeaning::Continue},        {2002, EventMeaning::Continue},
        {2003, EventMeaning::Succeeded},       {2004, EventMeaning::PackageFailed},
        {3000, EventMeaning::Continue},        {3009, EventMeaning::PackageMessage},
        {5002, EventMeaning::Continue},        {5003, EventMeaning::Continue},
        {5004, EventMeaning::UninstallFailed}, {5005, EventMeaning::UninstallFailed},
        {0, EventMeaning::Continue},
    };
    // Streaming the code names the failing event in the message.
    for (const Case& c : cases) EXPECT_EQ(MeaningOfEvent(c.code), c.meaning) << c.code;
}

TEST(InstallOutcomeTest, AFullDiskAndAProxySignInAreToldApartFromOtherDownloadFailures) {
    EXPECT_EQ(MeaningOfEvent(1004, -993), EventMeaning::DiskFull);
    EXPECT_EQ(MeaningOfEvent(1004, -992), EventMeaning::ProxySignIn);
    // With 1002 the same detail values stay Continue, so the detail only refines a failed
    // download.
    EXPECT_EQ(MeaningOfEvent(1002, -992), EventMeaning::Continue);
    EXPECT_EQ(MeaningOfEvent(1004, -994), EventMeaning::DownloadFailed);  // not the package
    // 22 is DiskFull's exit code, yet as a detail it still gives DownloadFailed.
    EXPECT_EQ(MeaningOfEvent(1004, 22), EventMeaning::DownloadFailed);
    EXPECT_EQ(MeaningOfEvent(1002, -993), EventMeaning::Continue);
}

}  // namespace
