#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "uninstall/allowed_places.h"
#include "uninstall/files_list_reader.h"

namespace kelvora::uninstall {

// What the list asks to remove, sorted into what may be removed and in which order.
struct RemovalPlan {
  // Listed files strictly inside the allowed places, in the list's order, each once; without
  // the uninstaller's own files, which go last of all.
  std::vector<std::u16string> files;
  // Listed folders strictly inside the allowed places, each once, deepest first, so that a
  // folder is tried only after everything below it; without the installation folder. With
  // them, every folder between the installation folder and a listed entry inside it: the
  // list names the folder that holds each unpacked file, not the ones above it, which the
  // unpacking made all the same.
  std::vector<std::u16string> folders;
  bool installFolderListed = false;
  // Entries anywhere else, as they are written in the list: never followed, reported.
  std::vector<std::u16string> outside;
  // Entries in the system folder: shared with other products, left alone.
  std::size_t systemFolderEntries = 0;
};

// `ownFiles` are the files the uninstaller removes last itself (its program, the list, the
// product's settings it read).
RemovalPlan PlanRemoval(const std::vector<ListEntry>& entries, const AllowedPlaces& places,
                        const std::vector<std::u16string>& ownFiles);

}  // namespace kelvora::uninstall
