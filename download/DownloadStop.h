#pragma once

// Values of a failed download's event (1004) that no other attempt on the same address can
// mend; every downloader ends with one of them at once, without spending its retries.
enum DownloadStop {
    DL_STOP_PROXY_SIGN_IN = -992,  // the proxy asks for a sign-in the installer cannot give
    DL_STOP_DISK_FULL = -993,    // a write found the disk full
    DL_STOP_NOT_PACKAGE = -994,  // the answer is no Windows program (a captive portal's page)
};
