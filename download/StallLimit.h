#pragma once

// How long a libcurl request may receive nothing before it is abandoned: the whole-file
// transfer and every header-only request (30 s). The segments of the two-range downloader
// keep their own, shorter limit. The console tool lets tests shorten it; the installer never
// changes it.
long StallSeconds();
void SetStallSeconds(long seconds);  // 0 or less restores the 30 s

const long kDefaultStallSeconds = 30;
