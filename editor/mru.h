// The recent-files list: the last documents opened or saved, shown as
// numbered items at the end of a menu (the File menu); choosing one opens it.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace ornivel {

// The accelerator characters of the items, the first item using "1".
inline constexpr const char* MRUAccelerators = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Capacities outside 1 ... 37 are taken as the nearest of them: the list
// keeps Capacity - 1 names, each with its own accelerator character.
inline constexpr std::int8_t MinMRUCapacity = 1;
inline constexpr std::int8_t MaxMRUCapacity = 37;
std::int8_t ClampMRUCapacity(std::int32_t Capacity);

class TMRU : public QObject {
  Q_OBJECT

 public:
  // A list on Menu; FirstIndex is the menu's item count now.
  static std::unique_ptr<TMRU> Create(QMenu* Menu);
  static std::unique_ptr<TMRU> CreateCap(QMenu* Menu, std::int32_t Capacity);

  std::int8_t Capacity = 10;
  std::int8_t FirstIndex = 0;
  std::optional<std::vector<std::string>> Files;  // index 0 the most recent; made on the first addition
  QMenu* Menu = nullptr;
  std::function<void(const std::string& Path)> OnOpen;

  // Puts Path on top (moving it when the list holds it in any letter case)
  // and rebuilds the items.
  void AddFile(const std::string& Path);
  // Creates or re-captions the items "&1 name" ... with the path as hint;
  // items are never removed.
  void RebuildMenu();
  void ItemClick(QAction* Sender);
  void SetCapacity(std::int32_t NewCapacity) { Capacity = ClampMRUCapacity(NewCapacity); }

 private:
  TMRU(QMenu* Menu, std::int32_t Capacity);
};

}  // namespace ornivel
