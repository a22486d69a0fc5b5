// The words and marks the speech engine says badly, with the spellings that make it say
// them right. Rows apply in this order; blanks are part of what a row matches.
#pragma once

#include <array>
#include <string_view>

namespace reader::voicefil {

struct Replacement {
  std::string_view searched;
  std::string_view replacement;
  // Only where no letter stands right before or after it: a word of its own, not a
  // part of a longer one ("end" is not "en" and "d").
  bool wholeWord = false;
};

inline constexpr std::array kReplacementTable = {
    Replacement{">", " "},
    Replacement{"  ", " "},
    Replacement{"cd-", "cee-dee"},
    Replacement{"scsi", "scuzzee"},
    Replacement{"breathe", "breethe"},
    Replacement{"curcuit", "cer-cut"},
    Replacement{"fantasy", "fant a cee"},
    Replacement{"hawaii", "hawayee"},
    Replacement{"muscle", "mussle"},
    Replacement{"novice", "navisss"},
    Replacement{"zoravel", "zora-vel"},  // our own name, said as the spoken welcome says it
    Replacement{"rose", "rose-", true},
    Replacement{" fl ", " florida "},
    Replacement{" ca ", " california "},
    Replacement{" zrvl ", " zora-vel "},  // its short form, as in our file names
    Replacement{" viii ", " eight "},
    Replacement{" vii ", " seven "},
    Replacement{" vi ", " six "},
    Replacement{" iii ", " three "},
    Replacement{" ii ", " two "},
    Replacement{" iv ", " four "},
    Replacement{" v ", " five "},
    Replacement{" ix ", " nine "},
    Replacement{"qemm", " q e m m "},
    Replacement{" ok ", " o k "},
    Replacement{"robo", "row-bow-"},
    Replacement{"deeply", "deep-lee"},
    Replacement{"burger", "bur-ger"},
    Replacement{"irq", "i r q"},
    Replacement{" pvt ", " private "},
    Replacement{"proto", "pro-toe-"},
    Replacement{"dupli", "doop-le-"},
    Replacement{" id ", " i d "},
    Replacement{" etc", " etc "},
    Replacement{" cd ", " cee-dee "},
    Replacement{"coopera", "co-op-er-a-"},
    Replacement{":]", " smile "},
    Replacement{":[", " frown "},
    Replacement{"pcb", "pee-cee-b"},
    Replacement{" en", " in-", true},
    Replacement{"lbs", " pounds ", true},
    Replacement{" lb", " pound ", true},
    Replacement{"ass", "aaaaaasssssssss", true},
    Replacement{" ft ", " fort "},
    Replacement{"qwk", "quick-"},
    Replacement{"bbs", " b b s "},
    Replacement{"mhz", "mega-hurts "},
    Replacement{" emm", " e m m "},
    Replacement{"byt", "bit"},
    Replacement{"brd", "board"},
    Replacement{"mmm", "hmhmhmhmhmhmhmhmh"},
    Replacement{"ooo", "ooooooooooooooo"},
    Replacement{"sys", "siss"},
    Replacement{"bi-", "by-"},
    Replacement{"bi ", "by-"},
    Replacement{"btw", "by-the-way"},
    Replacement{"etc.", " etc "},
    Replacement{"  ", " "},
    Replacement{" nj ", " new jersey "},
    Replacement{" ny ", " new york "},
    Replacement{" gif ", " jiff "},
    Replacement{" pc ", " pee cee "},
    Replacement{" post", " poste-"},
    Replacement{" slow", " slo-"},
    Replacement{" ship", " ship-"},
    Replacement{"posted", "post-ed"},
    Replacement{"robotic", "ro-ba-tic"},
    Replacement{"poster", "post-er"},
    Replacement{"reader", "read-er"},
};

// Each row gets this many chances per line; a row whose spelling holds its own text grows
// once per pass.
inline constexpr int kReplacementPasses = 4;

}  // namespace reader::voicefil
