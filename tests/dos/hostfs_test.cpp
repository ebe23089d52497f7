// The host layer without DOS names: containment beneath a drive's root
// (links within and out, absolute links, "..", a link put in a
// directory's place), writing files unnamed until complete, and the copy.
#include "dos/hostfs.h"
#include "support/hostdir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A drive's root over a temporary directory, and the directory rel in it.
struct rooted {
  hostdir top;  // holds the root "drive" and a sibling "outside"
  hostdirref root;
  rooted() {
    top.file("outside/secret.txt", "secret");
    top.file("drive/inside/f.txt", "inside");
    top.dir("drive/empty");
    root.path = top / "drive";
    EXPECT_EQ(hostopenroot(root.path, &root.root), 0);
    root.fd = root.root;
  }
  ~rooted() { hostclose(root.root); }

  // dir rel opened beneath the root (the caller closes it), or its error.
  int open(const std::string &rel, hostdirref *dir) {
    *dir = root;
    dir->rel = rel;
    dir->path = rel.empty() ? root.path : root.path + "/" + rel;
    return hostreopen(*dir, false, &dir->fd);
  }

  void link(const std::string &target, const std::string &at) {
    ASSERT_EQ(symlink(target.c_str(), (root.path + "/" + at).c_str()), 0) << at;
  }
};

}  // namespace

// Names reached through links: followed where they stay beneath the root
// (relative or absolute), refused where they lead out, by the kernel's
// check and by the walk of our own alike.
TEST(hostfs, containment) {
  for (bool kernel : {true, false}) {
    hostkernelbeneath = kernel;
    rooted r;
    std::string drive = r.root.path, outside = r.top / "outside";
    r.link("inside", "rel");
    r.link(drive + "/inside", "abs");
    r.link("../outside", "up");
    r.link(outside, "absout");
    r.link("inside/../../outside", "dots");
    r.link("empty/../inside/f.txt", "file");
    r.link("/etc/passwd", "passwd");
    r.link("nowhere", "dangling");
    r.link("loop", "loop");
    r.link("./../outside", "dotup");
    r.link(drive, "absroot");
    const struct {
      const char *name;
      int err;  // following it beneath the root
    } rows[] = {
        {"rel", 0},        {"abs", 0},           {"file", 0},     {"absroot", 0},
        {"up", EXDEV},     {"absout", EXDEV},    {"dots", EXDEV}, {"dotup", EXDEV},
        {"passwd", EXDEV}, {"dangling", ENOENT}, {"loop", ELOOP},
    };
    for (auto &row : rows) {
      hostinfo st;
      EXPECT_EQ(hoststat(r.root, row.name, true, &st), row.err) << row.name << kernel;
      int fd = -1;
      int e = hostopenfile(r.root, row.name, 0, &fd, &st);
      if (row.err) {
        EXPECT_NE(e, 0) << row.name << kernel;
      }
      if (e == 0) hostclose(fd);
      hostdirref sub;
      e = r.open(row.name, &sub);
      EXPECT_EQ(e == 0, row.err == 0 && std::string(row.name) != "file") << row.name << kernel;
      if (e == 0) hostclose(sub.fd);
    }
    // Links in a directory below the root, one of them reached through a
    // link from a shallower place (".." is counted from where it truly
    // is), and links to a neighbour, directly and through another link.
    r.top.dir("drive/inside/deeper");
    r.link("inside/deeper", "short");
    r.link("../../inside/f.txt", "inside/deeper/uptwo");
    r.link("../../outside", "inside/outtwo");
    r.link("../inside/f.txt", "inside/upone");
    r.link("f.txt", "inside/near");
    r.link("near", "inside/chain");
    const struct {
      const char *dir, *name;
      int err;
    } below[] = {
        {"short", "uptwo", 0}, {"inside/deeper", "uptwo", 0}, {"inside", "upone", 0},
        {"inside", "near", 0}, {"inside", "chain", 0},        {"inside", "outtwo", EXDEV},
    };
    for (auto &row : below) {
      hostdirref dir;
      ASSERT_EQ(r.open(row.dir, &dir), 0) << row.dir;
      hostinfo st;
      EXPECT_EQ(hoststat(dir, row.name, true, &st), row.err) << row.dir << row.name << kernel;
      if (row.err == 0) {
        EXPECT_EQ(st.type, HOSTFILE) << row.dir << row.name;  // each leads to inside/f.txt
        EXPECT_EQ(st.size, 6u) << row.dir << row.name;
      }
      hostclose(dir.fd);
    }
    // A directory on the way replaced by a link that leads out: opening
    // the path again refuses it.
    hostdirref inside;
    ASSERT_EQ(r.open("inside", &inside), 0);
    hostclose(inside.fd);
    std::filesystem::rename(r.root.path + "/inside", r.root.path + "/moved");
    r.link(outside, "inside");
    EXPECT_EQ(r.open("inside", &inside), EXDEV) << kernel;
    hostinfo st;
    EXPECT_EQ(hoststat(r.root, "inside", true, &st), EXDEV) << kernel;
  }
  hostkernelbeneath = true;
}

// A file replacing another is seen only when complete, under its name,
// with the old file's mode; a new one is refused its name when a file of
// that name appeared meanwhile; a dropped one leaves nothing.
TEST(hostfs, writingfiles) {
  for (bool unnamed : {true, false}) {
    hostunnamed = unnamed;
    rooted r;
    hostdirref inside;
    ASSERT_EQ(r.open("inside", &inside), 0);
    chmod((r.top / "drive/inside/f.txt").c_str(), 0640);
    hostnew w;
    hostinfo old;
    ASSERT_EQ(hoststat(inside, "f.txt", false, &old), 0);
    ASSERT_EQ(hostnewfile(inside, "f.txt", true, (int)old.mode, &old, &w), 0);
    size_t put;
    ASSERT_EQ(hostwrite(w.fd, "replaced", 8, &put), 0);
    EXPECT_EQ(r.top.read("drive/inside/f.txt"), "inside");
    ASSERT_EQ(hostnewfinish(&w), 0);
    EXPECT_EQ(r.top.read("drive/inside/f.txt"), "replaced");
    hostinfo now;
    ASSERT_EQ(hoststat(inside, "f.txt", false, &now), 0);
    EXPECT_EQ(now.mode, 0640u);

    ASSERT_EQ(hostnewfile(inside, "new.txt", false, -1, nullptr, &w), 0);
    r.top.file("drive/inside/new.txt", "came first");
    EXPECT_EQ(hostnewfinish(&w), EEXIST) << unnamed;
    EXPECT_EQ(r.top.read("drive/inside/new.txt"), "came first");

    ASSERT_EQ(hostnewfile(inside, "dropped.txt", false, -1, nullptr, &w), 0);
    hostnewdrop(&w);
    auto names = std::distance(std::filesystem::directory_iterator(r.top / "drive/inside"),
                               std::filesystem::directory_iterator());
    EXPECT_EQ(names, 2) << unnamed;  // f.txt and new.txt
    hostclose(inside.fd);
  }
  hostunnamed = true;
}

// The copy from each file's position: a length, the end of the source, a
// hole kept as a hole.
TEST(hostfs, copying) {
  rooted r;
  hostdirref inside;
  ASSERT_EQ(r.open("inside", &inside), 0);
  std::string data(300000, 'x');
  r.top.file("drive/inside/src", data);
  int in, out;
  hostinfo st;
  ASSERT_EQ(hostopenfile(inside, "src", 0, &in, &st), 0);
  hostnew w;
  ASSERT_EQ(hostnewfile(inside, "dst", false, -1, nullptr, &w), 0);
  out = w.fd;
  char buf[4096];
  uint64_t got, put;
  ASSERT_EQ(hostseek(in, 1000, 0, nullptr), 0);
  ASSERT_EQ(hostcopy(in, out, 5000, buf, sizeof buf, nullptr, &got, &put), 0);
  EXPECT_EQ(got, 5000u);
  EXPECT_EQ(put, 5000u);
  ASSERT_EQ(hostcopy(in, out, UINT64_MAX, buf, sizeof buf, nullptr, &got, &put), 0);
  EXPECT_EQ(got, data.size() - 6000);
  ASSERT_EQ(hostnewfinish(&w), 0);
  EXPECT_EQ(r.top.read("drive/inside/dst"), data.substr(1000));
  hostclose(in);
  hostclose(inside.fd);
}
