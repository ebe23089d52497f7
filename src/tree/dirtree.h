// The directory tree of the current drive: the table of directory nodes in
// depth-first order, its scan, ordering and display lines, and the tree
// pane's painter.
#pragma once

#include <cstdint>

// One directory of the tree. The layout is fixed: the tree cache file holds
// nodes byte for byte.
struct dirinfo {
  uint8_t sibling;  // 1: a later node is another child of the same parent
  int8_t depth;     // nesting level: root 0, its subdirectories 1, ...
  uint8_t mark;     // 1: this node is the current directory
  char path[80];    // full path without drive, upper case ("\\", "\\DOS\\UTIL")
  char name[13];    // last path component; "\\" for the root
  char line[34];    // display line, at most 32 characters ("C:\\" for the root)
};
static_assert(sizeof(dirinfo) == 130);

constexpr int CLASSICTREE = 150;  // nodes the table holds with the classic capacities
constexpr int TREESCANDEPTH = 7;  // a scan records nodes down to this depth

extern dirinfo **dirtree;  // the nodes; 0 is the root, up to treepane.last, then null

// The most nodes the tree may hold, the root included: CLASSICTREE with
// the classic capacities, else as many as memory allows.
int treecapacity();

// Makes room in the table for a node at index (and the null after it);
// 0, or 1 when memory has run out.
int treeroomfor(int index);

// Starts building the tree of the current drive: from the cache file at
// once, else by a scan that goes on in slices while the program waits for
// keys (treescanslice), appending nodes in their final order. Shows the
// tree as it is so far. Called at start-up, after a change of drive and by
// the refresh command.
void loadtreelater();

// Scans on for a few directories; 1 while more remains. The scan appends
// each directory's subdirectories, read whole and in name order, depth
// first, so no node already shown moves; at its end the display lines are
// rebuilt and the cache file written. Run as background work.
int treescanslice();

// Finishes a scan under way before a command that needs the whole tree
// (find, the cache file, making, renaming or deleting a directory, picking
// a destination in the tree, End and PgDn in the tree pane), with a
// progress line when it takes long. The node under the tree pane's cursor
// stays under it.
void treecomplete();

// Builds the whole tree of the current drive (from the cache file or by
// scanning it), and shows it in the tree pane with the current directory
// marked. Called after a failed tree deletion and by loadtreelater's
// callers that cannot wait.
void loadtree();

// Sorts nodes 1 to last by path so that every subtree follows its
// directory, and recomputes every sibling flag. Called after the table
// changed (scan, new directory, rename).
void sorttree();

// Rebuilds the display lines (treemakelines), then rewrites the tree cache
// file. Called after every change of the table.
void treelines();

// Rebuilds the display line of the root (its drive) and of nodes 1 to last
// from the sibling flags. Called by treelines and after the tree was read
// from the cache file.
void treemakelines();

// Compares two tree paths: a backslash is lower than any other character,
// other characters compare as signed bytes, and a path is lower than every
// longer path it begins. Negative when a comes first, 0 only when equal.
// The order of the table; the cache reader checks it.
int treepathcmp(const char *a, const char *b);

// Marks the node of curpath, scrolls it into view and places the tree
// pane's cursor on it; redraw non-zero repaints the whole pane. Called by
// loadtree and after every change of directory.
void markcurdir(int redraw);

// The tree pane's painter: draws node index on a screen row, the current
// directory's name in the reverse attribute.
void drawdirline(int index, int row);

// Releases every node and empties the tree pane (last, top and bottom 0).
void freetree();

// Takes node index out of the table, fixing the previous sibling's flag,
// the pane's window and curnode. The caller rebuilds the lines with
// treelines. Called by the deletion of a directory tree.
void removedir(int index);

// Releases every node and forgets the current node; used before tests.
void treereset();
