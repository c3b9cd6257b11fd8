// The check build's check of kept entries, shown on whole scripts: a look-up that hands back an
// entry kept for another key, or a prepared line off the road it was kept on, is stopped before
// the entry is used, even where the entry agrees with the key it was kept for.

#include <unistd.h>

#include <string>

#include "foundation/cachecheck.h"
#include "tests/interpreter/interptest.h"

namespace {

using interptest::Host;
using interptest::ScriptCase;
using KeptEntries = Host;
using KeptEntriesDeathTest = Host;

// Each script reads one kept entry again for a key of the same place or length as an earlier
// one, or a prepared macro line again off the plain road where it was kept; a look-up that
// compares no more than that hands back the earlier entry.
struct WrongLookup {
    ScriptCase script;  // with its output when every look-up compares the whole key
    const char* cache;  // the kept entry the check names
    const char* fault;  // how the check tells the key asked for from the kept one
};

const WrongLookup wronglookups[] = {
    {{"a macro line prepared at the place of another macro's line",
      {{"one", {"do i 1 2", "print one", "end do"}}, {"two", {"do i 1 2", "print two", "end do"}}},
      "one\ntwo",
      "one\none\n    Ready.\ntwo\ntwo\n    Ready.\n"},
     "prepared macro line",
     "kept for"},
    {{"a macro line prepared on the plain road read again while a goto passes over it",
      {{"m",
        {"do i 1 2", "if ($i == 2) goto skip", "print hi $i", "print hi", "skip: print after $i",
         "end do"}}},
      "m",
      "hi 1\nhi\nafter 1\nafter 2\n    Ready.\n"},
     "prepared macro line",
     "kept on the plain road, looked up off it"},
    {{"a parameter specification of the same length as another",
      {{"sa", {"syntax aa=@i=1", "print aa=$aa"}}, {"sb", {"syntax bb=@i=2", "print bb=$bb"}}},
      "sa\nsb",
      "aa=1\n    Ready.\nbb=2\n    Ready.\n"},
     "parameter specification",
     "kept for"},
    {{"an expression of the same length as the one evaluated last",
      {},
      "b = 2\nc = 3\nx = b*10\nx = b*10\ny = c*10\nprint $x $y",
      "20 30\n"},
     "expression plan",
     "kept for"},
};

TEST_F(KeptEntries, ScriptsThatReadAnEntryAgainForASimilarKey) {
    for (const auto& c : wronglookups) runcases({&c.script, 1});
}

// The check writes its fault to standard output; a death test matches its standard error.
void faultstoerrors() { ::dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST_F(KeptEntriesDeathTest, StopALookUpThatHandsBackTheEntryOfAnotherKey) {
    if (interptest::withoutcachechecks()) GTEST_SKIP() << "only the check build compares keys";
    for (const auto& c : wronglookups) {
        restart();
        givemacros(c.script.macros);
        EXPECT_EXIT(
            {
                loosenlookup(c.cache);
                faultstoerrors();
                run(c.script.script);
            },
            ::testing::ExitedWithCode(1),
            std::string("Internal error: the kept ") + c.cache + " differs .*" + c.fault)
            << c.script.what;
    }
}

}  // namespace
