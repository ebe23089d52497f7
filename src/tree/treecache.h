// The tree cache file: a copy of a hard drive's directory tree kept in the
// program's directory, read in place of a scan of the drive.
#pragma once

// Loads the tree of the current drive from its cache file. Returns 0 when
// the file supplied the tree (nodes 0 to treepane.last), nonzero when there
// is no usable file and the drive must be scanned. Called when a tree
// begins loading.
int readtreefile();

// Rewrites the cache file of the current drive from the tree in memory; a
// tree of fewer than 6 nodes only loses its file. Called at the end of
// treelines.
void writetreefile();

// The cache file's name when it lies in the current directory (13 bytes);
// 0, or 1 when the drive uses none or it lies elsewhere.
int treecachename83(char *name);

// The refresh command: drops the drive's cache file and builds its tree
// and file list anew from the disk. Called by the main loop on key U.
void refreshtree();

// Shows or hides the host's dot-files (keys Z and Alt-.) and reads the
// tree and the file list again, the entry under the file cursor kept.
void toggledotfiles();
