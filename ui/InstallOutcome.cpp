/*
 * Maps an installation outcome to the unattended run's exit code and to the word the support log
 * prints. It also maps a pipeline event's code and value to what that event means for the flow.
 * The two outcome tables are plain switches over every enumerator, and the event table treats any
 * code it does not list as Continue.
 */
#include "ui/InstallOutcome.h"

#include "download/DownloadStop.h"

int UnattendedExitCode(InstallOutcome outcome) {
    switch (outcome) {
    case InstallOutcome::NotAttempted:
    // NotAttempted shares 0 with Installed, so an unattended run that never reached an attempt
    // exits as a success.
    case InstallOutcome::Installed: return 0;
    case InstallOutcome::AnotherInstaller: return -1;
    case InstallOutcome::ProductRunning: return 10;
    case InstallOutcome::InvalidFolder: return 11;
    case InstallOutcome::LowDiskSpace: return 12;
    case InstallOutcome::NoNetwork: return 13;
    case InstallOutcome::DownloadFailed: return 20;
    case InstallOutcome::ProxySignIn: return 21;
    case InstallOutcome::DiskFull: return 22;
    case InstallOutcome::UninstallFailed: return 30;
    case InstallOutcome::PackageFailed: return 40;
    }
    // Reached only by a value outside the enumerators, which gets the package-failure code.
    return 40;
}

const wchar_t* OutcomeName(InstallOutcome outcome) {
    switch (outcome) {
    case InstallOutcome::NotAttempted: return L"nothing installed";
    case InstallOutcome::Installed: return L"installed";
    case InstallOutcome::AnotherInstaller: return L"another installer is running";
    case InstallOutcome::ProductRunning: return L"the product is running";
    case InstallOutcome::InvalidFolder: return L"the install folder cannot be created";
    case InstallOutcome::LowDiskSpace: return L"less than 1 GiB free";
    case InstallOutcome::NoNetwork: return L"no Internet connection";
    case InstallOutcome::DownloadFailed: return L"the download failed";
    case InstallOutcome::ProxySignIn: return L"the proxy asks for a sign-in";
    case InstallOutcome::DiskFull: return L"the disk is full";
    case InstallOutcome::UninstallFailed: return L"the previous version's uninstall failed";
    case InstallOutcome::PackageFailed: return L"the package reported failure";
    }
    return L"unknown";
}

EventMeaning MeaningOfEvent(int code, double value) {
    switch (code) {
    case 1001: return EventMeaning::DownloadStarted;
    case 1004:
        // A failed download (1004) is told apart by its value: the two stop reasons named here
        // become their own meanings, and any other value gives DownloadFailed.
        if (value == DL_STOP_DISK_FULL) return EventMeaning::DiskFull;
        if (value == DL_STOP_PROXY_SIGN_IN) return EventMeaning::ProxySignIn;
        return EventMeaning::DownloadFailed;
    case 2003: return EventMeaning::Succeeded;
    case 2004: return EventMeaning::PackageFailed;
    case 3009: return EventMeaning::PackageMessage;
    case 5004:
    case 5005: return EventMeaning::UninstallFailed;
    default: return EventMeaning::Continue;
    }
}
