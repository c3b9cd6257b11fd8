/*
 * Ends the program when a kept cache entry disagrees with a fresh derivation. checkkey compares
 * the kept key with the key asked for and passes any mismatch to cachefault. loosenlookup records
 * the cache name that looselookup shows in the check build.
 */
#include "foundation/cachecheck.h"

#include <cstdlib>
#include <iostream>
#include <string>

#ifdef CHECK_CACHES
static std::string_view looserecord;
const std::string_view& looselookup = looserecord;
#endif

void cachefault(std::string_view cache, std::string_view detail) {
    std::string text = "*** FATAL ERROR: Internal error: the kept ";
    text.append(cache);
    text += " differs from what it is derived from (";
    text.append(detail);
    text += ").\n";
    // Straight to standard output without the message routines: the fault may lie in what they use.
    std::cout << text << std::flush;
    // _Exit skips exit handlers and stream flushing, which is why the text is flushed just before.
    std::_Exit(1);
}

void checkkey(std::string_view cache, std::string_view kept, std::string_view asked) {
    if (kept == asked) return;
    std::string detail = "kept for \"";
    detail.append(kept);
    detail += "\", looked up for \"";
    detail.append(asked);
    detail += '"';
    cachefault(cache, detail);
}

void loosenlookup([[maybe_unused]] std::string_view cache) {
#ifdef CHECK_CACHES
    looserecord = cache;
#endif
}
