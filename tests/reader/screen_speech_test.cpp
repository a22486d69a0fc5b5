// Screen texts as the speech engine gets them: the words stay, the key marks go.
#include "reader/zoravel/speech/screen_speech.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenSpeech, KeyMarksGoAndTheWordsStay) {
  struct Case {
    const char* shown;
    const char* spoken;
  };
  for (const Case& c : {
           Case{"Conf # to Scan:  <Enter> All \xFE <M>ain",
                "conference number to scan: enter all, main"},
           Case{"(E)nter a Message \xFE Edit Rep(L)ies", "enter a message, edit replies"},
           Case{"Delete TEST.QWK <Y>es \xFE <N>o", "delete test.qwk yes, no"},
           Case{"ZORAVEL (tm) MAIN MENU", "zora-vel main menu"},
           Case{"Q&A / BBS", "q and a or bbs"},
           Case{"ZORAVEL.CAP, zoravel!", "zoravel.cap, zora-vel!"},
       })
    EXPECT_EQ(reader::spokenScreenText(c.shown), c.spoken) << c.shown;
}

}  // namespace
