#pragma once
// The folders the configurator keeps its own files in, and making them.
#include <string>

namespace qdr {

// $XDG_STATE_HOME/quadrel-configurator when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/quadrel-configurator (HOME unset or empty: the home folder from the
// user database). Not created here.
std::string StateFolder();

// Where the user's settings go: $XDG_CONFIG_HOME/quadrel-configurator when XDG_CONFIG_HOME
// is an absolute path, else $HOME/.config/quadrel-configurator (HOME as for StateFolder()).
// Not created here.
std::string ConfigFolder();

// Where per-session files such as lock files go: $XDG_RUNTIME_DIR/quadrel-configurator
// when XDG_RUNTIME_DIR is an absolute path, else StateFolder() + "/run". Not created here.
std::string RuntimeFolder();

// The name of the user with that id, else the id as a number.
std::string UserName(unsigned uid);

// The folder part of path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// mkdir -p, mode 0700 for each folder it creates. Returns "" or the reason naming the
// folder that could not be made.
std::string MakeFolders(const std::string& folder);

}  // namespace qdr
