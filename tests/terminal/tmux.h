// Driving a program in a tmux session for terminal tests: a private tmux
// server per session, keys in, the pane's text out, and waiting for a
// screen state (never for a fixed time).
#pragma once

#include <functional>
#include <string>
#include <vector>

struct tmuxsession {
  std::string socket;  // private server name
  std::string dir;     // a temporary directory for the test's files

  // Starts a shell (bash without start-up files, prompt "$ ") in a pane of
  // width x height with the given extra environment ("NAME=value").
  tmuxsession(int width, int height, const std::vector<std::string> &env = {});
  ~tmuxsession();

  void send(const std::string &keys);        // tmux key names, e.g. "F1", "M-c", "Enter"
  void type(const std::string &text);        // literal text
  void sendbytes(const std::string &bytes);  // raw bytes, as a terminal would send them
  // Pastes text as tmux does (line ends as CR), in bracketed paste markers
  // when the program asked for bracketed paste mode.
  void paste(const std::string &text);
  std::vector<std::string> capture();  // the pane's rows, UTF-8
  std::string capturewithattrs();      // the pane with its escape sequences

  // Waits until some row contains text; false after the time limit.
  bool waitfor(const std::string &text, int seconds = 20);
  // Waits until no row contains text.
  bool waitgone(const std::string &text, int seconds = 20);
  // Waits until the last non-blank row is the shell's empty prompt.
  bool waitprompt(int seconds = 20);
  // Leaves zolt the usual way: x, then y at its question; with toprompt,
  // waits for the shell's empty prompt too. False when either did not come.
  bool quit(bool toprompt = true);
  std::string screen();      // the rows joined, for failure messages
  std::string programpid();  // the process the pane's shell started, "" when none
};

// Polls done until it holds (true) or seconds have passed (false).
bool waituntil(const std::function<bool()> &done, int seconds = 20);

// Runs a shell command and returns its standard output.
std::string runcommand(const std::string &cmd);
