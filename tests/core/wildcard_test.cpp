// The wildcard engine: matching with plain and marked wildcards, the span
// of a pattern's first wildcard, collapsing stars.
#include "core/wildcard.h"

#include <gtest/gtest.h>
#include <string>

// A pattern with marked characters: '{' stands for a marked '?', '}' for a
// marked '.', '~' for a marked '*'.
static std::string marked(const char *text) {
  std::string s = text;
  for (char &c : s) {
    if (c == '{') c = (char)('?' | 0x80);
    if (c == '}') c = (char)('.' | 0x80);
    if (c == '~') c = (char)('*' | 0x80);
  }
  return s;
}

TEST(wildcard, wildmatch) {
  const struct {
    const char *pattern, *name;
    bool match;
  } rows[] = {
      {"FOO.TXT", "FOO.TXT", true},
      {"FOO.TXT", "FOO.TX", false},
      {"*", "FOO.TXT", true},
      {"*", "FOO", true},
      {"*", "", true},
      {"*.*", "FOO.TXT", true},
      {"*.*", "FOO", false},
      {"F?O", "FOO", true},
      {"FOO?", "FOO", false},
      {"A?C", "A.C", true},
      {"*.?", "X.C", true},
      {"*.?", "X.CD", false},
      {"*O*", "FOO.TXT", true},
      {"*.BAK", "OLD.BAK", true},
      {"*.BAK", "OLD.BAKX", false},
      {"**.*", "FOO.TXT", true},
      {"*A*B*", "XAYBZ", true},
      {"*A*B*", "XBYAZ", false},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"????????.???", "ABC.D", false},
      // marked forms: '?' takes nothing at the end or before a dot, '.'
      // matches the end, '*' stays within the name part
      {"AB{{{", "AB", true},
      {"AB{{{", "ABCD", true},
      {"AB{}TXT", "AB.TXT", true},
      {"ABC}", "ABC", true},
      {"ABC}", "ABC.", true},
      {"~}~", "FOO.TXT", true},
      {"~", "FOO.TXT", false},
      {"~", "FOO", true},
      {"~*", "FOO.TXT", true},
      {"{{{{{{{{}{{{", "A.B", true},
      // many stars and question marks stay quick
      {"*?*?*?*?*?*?", "ABCDEFGHIJKL", true},
      {"*?*?*?*?*?*?", "ABCDE", false},
      {"?*?*?*?*?*?*", "ABCDEFGH.IJK", true},
  };
  for (auto &r : rows) {
    std::string p = marked(r.pattern);
    EXPECT_EQ(wildmatch(p.c_str(), r.name), r.match) << r.pattern << " " << r.name;
  }
}

TEST(wildcard, spanhaswildandonestar) {
  const struct {
    const char *pattern, *text;
    int span;
  } rows[] = {
      {"*", "FOO", 3},   {"*.TXT", "FOO.TXT", 3}, {"AB*", "ABCD", 4},
      {"A?C", "ABC", 2}, {"XYZ", "XYZ", 3},       {"XYZ", "XY", -1},
      {"Q*", "FOO", -1}, {"AB{", "AB", 2},        {"~.TXT", "FOO.TXT", 3},
  };
  for (auto &r : rows) {
    std::string p = marked(r.pattern);
    EXPECT_EQ(wildspan(p.c_str(), r.text), r.span) << r.pattern << " " << r.text;
  }
  EXPECT_TRUE(haswild("*.C"));
  EXPECT_TRUE(haswild(marked("AB{").c_str()));  // marked wildcards count too
  EXPECT_FALSE(haswild("README"));
  char stars[] = "A***B**.*";
  onestar(stars);
  EXPECT_STREQ(stars, "A*B*.*");
  std::string mixed = marked("A~*~B~~");
  onestar(mixed.data());
  mixed.resize(strlen(mixed.c_str()));
  EXPECT_EQ(mixed, marked("A*B~"));  // a run with one unmarked star is unmarked
}

TEST(wildcard, destname) {
  const struct {
    const char *pattern, *source, *result;  // result null: cannot be built
  } rows[] = {
      {"*.BAK", "FOO.TXT", "FOO.BAK"},
      {"C:\\X\\*.*", "C:\\Y\\F.C", "C:\\X\\F.C"},
      {"NEW*.*", "ABCDEFGH.TXT", "NEWABCDE.TXT"},  // name cut to 8
      {"X*Y.*", "ABC.TXT", "XABCY.TXT"},
      {"*1.*", "NAME.TXT", "NAME1.TXT"},
      {"*.B*", "FOO.TXT", "FOO.BTX"},  // extension cut to 3
      {"*", "FOO.TXT", "FOO"},         // no extension in the pattern, none in the result
      {"**.*", "FOO.TXT", "FOO.TXT"},  // the stars collapse
      {"BAR.DOC", "FOO.TXT", "BAR.DOC"},
      {"A?C.TXT", "FOO.TXT", nullptr},  // '?' has no partner in "*"
      {"*X*.*", "FOO.TXT", nullptr},    // two stars in one part
      {"C:\\A\\B\\*.OLD", "C:\\DIR\\README", "C:\\A\\B\\README.OLD"},
      {"D:\\*.*", "C:\\X.Y", "D:\\X.Y"},
      {"A*.*", "FOO.TXT", "AFOO.TXT"},
  };
  for (auto &r : rows) {
    char out[96] = "";
    int rc = destname(r.pattern, r.source, out);
    EXPECT_EQ(rc, r.result ? 0 : 1) << r.pattern << " " << r.source;
    if (r.result) {
      EXPECT_STREQ(out, r.result) << r.pattern << " " << r.source;
    }
  }
}

TEST(wildcard, namehelpersandbuilds) {
  EXPECT_STREQ(dirof("C:\\DIR\\NAME.EXT"), "C:\\DIR\\");
  EXPECT_STREQ(dirof("NAME.EXT"), "");
  EXPECT_STREQ(baseof("C:\\DIR\\NAME.EXT"), "NAME");
  EXPECT_STREQ(baseof("\\A.B\\LONGERNAME"), "LONGERNA");
  EXPECT_STREQ(name83("\\DIR\\README"), "README");
  EXPECT_STREQ(name83("\\DIR\\A.B.C"), "A.B.C");  // the name part ends at the last dot
  const struct {
    const char *text;
    bool plain;
  } names[] = {{"FOO.TXT", true}, {"F?O.T?T", true}, {"ABCDEFGHI", false}, {"A.TEXT", false},
               {"*.TXT", false},  {".X", false},     {"A.", false},        {"ABCDEFGH", true}};
  for (auto &n : names) EXPECT_EQ(isplainname(n.text), n.plain) << n.text;
  char out[96];
  EXPECT_EQ(posbuild("FOO.TXT", "??X.?", out), 0);
  EXPECT_STREQ(out, "FOX.T");
  EXPECT_EQ(wildbuild("F?O.TXT", "FOO.TXT", "B?R.TXT", out), 0);  // plain names: by position
  EXPECT_STREQ(out, "BOR.TXT");
  EXPECT_EQ(wildbuild("*.TXT", "LONGNAME.TXT", "OLD*.TXT", out), 0);
  EXPECT_STREQ(out, "OLDLONGNAME.TXT");
  EXPECT_EQ(wildbuild("*", "X", "", out), -1);
}
