// Fuzz target of the alias builder. Each input is a directory's host names
// (separated by NUL bytes; '/' and the dots left out, as no directory
// holds them). Its table must give every entry a DOS name of its own, a
// plain name or an alias, never a fresh alias equal in any letter case to
// another entry's host name (one shown before a host name came to equal
// it stays: what was listed wins); every DOS name and host name must look
// up its own entry; the names must not depend on the listing's order,
// must stay through a rebuild, and a newcomer must take no name shown
// before.
#include "dos/dosnames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

static void check(bool ok, const char *what, const std::string &name = "") {
  if (ok) return;
  fprintf(stderr, "dosnames_fuzz: %s (%s)\n", what, name.c_str());
  abort();
}

// A table of the names, in the order given.
static dosdirtable build(const std::vector<std::string> &names, const dosdirtable *previous) {
  dosdirtable t;
  for (const std::string &n : names) {
    t.arena.insert(t.arena.end(), n.begin(), n.end());
    t.arena.push_back(0);
  }
  const char *host = t.arena.data();
  for (size_t i = 0; i < names.size(); i++) {
    dosentry e{};
    e.host = host;
    e.inotag = dosinotag(i + 1);
    e.dotfile = host[0] == '.';
    e.regular = true;
    t.entries.push_back(e);
    host += strlen(host) + 1;
  }
  dosnamesbuild(&t, previous);
  return t;
}

static std::map<std::string, std::string> namesof(const dosdirtable &t) {
  std::map<std::string, std::string> m;
  for (const dosentry &e : t.entries) m[e.host] = e.dos;
  return m;
}

static void checktable(const dosdirtable &t) {
  std::set<std::string> dos;
  for (const dosentry &e : t.entries) {
    check(dos.insert(e.dos).second, "two entries share a DOS name", e.dos);
    check(dosvalidname(e.dos) || dosaliasform(e.dos), "no DOS name", e.dos);
    check(doslookup(&t, e.dos) == &e, "a DOS name looks up another entry", e.dos);
    check(doslookuphost(&t, e.host) == &e, "a host name looks up another entry", e.host);
    if (!strchr(e.dos, '~') || e.shown) continue;
    for (const dosentry &o : t.entries)
      check(&o == &e || strcasecmp(o.host, e.dos) != 0, "an alias is another's host name", e.dos);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::string name;
  for (size_t i = 0; i <= size; i++) {
    if (i < size && data[i] != 0) {
      if (data[i] != '/' && name.size() < 255) name += (char)data[i];
      continue;
    }
    if (!name.empty() && name != "." && name != ".." && seen.insert(name).second)
      names.push_back(name);
    name.clear();
  }
  if (names.size() > 2000) names.resize(2000);
  dosdirtable first = build(names, nullptr);
  checktable(first);
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  check(namesof(build(reversed, nullptr)) == namesof(first), "names follow the order");
  for (dosentry &e : first.entries) e.shown = true;  // all listed
  dosdirtable again = build(names, &first);
  checktable(again);
  check(namesof(again) == namesof(first), "names change in a rebuild");
  if (names.empty()) return 0;
  // A newcomer: the first name in another letter case, or with a suffix.
  std::string newcomer = names[0];
  for (char &c : newcomer) c = (char)(islower((unsigned char)c) ? toupper(c) : tolower(c));
  if (seen.count(newcomer)) newcomer += "~1";
  std::vector<std::string> more = names;
  more.push_back(newcomer);
  dosdirtable after = build(more, &first);
  checktable(after);
  auto before = namesof(first), now = namesof(after);
  for (auto &[host, dos] : before) check(now[host] == dos, "a shown name moved", host);
  return 0;
}
