#pragma once
// A component that carries a list of file extensions, so the right one can be picked for a file.

#include <memory>
#include <string_view>

#include "fountain/notify_persistent.h"
#include "fountain/sorted_string_list.h"

namespace poro {

// Components are built in two steps: the constructor, then Construct, which makes the parts
// through the virtual factory operations so that a descendant's factories take effect. Create
// them through MakeComponent.
class TFileExtComponent : public TPersistent {
 public:
  ~TFileExtComponent() override;

  TSortedStringList& FileExtList() { return *FFileExtList; }
  const TSortedStringList& FileExtList() const { return *FFileExtList; }
  virtual void SetFileExtList(const TSortedStringList& value);
  // True when `ext` is in the list, ignoring letter case.
  virtual bool HasFileExt(std::string_view ext) const;

 protected:
  TFileExtComponent() = default;
  virtual void Construct();
  virtual std::unique_ptr<TSortedStringList> CreateFileExtList();
  virtual void InitFileExtList() {}

 private:
  std::unique_ptr<TSortedStringList> FFileExtList;

  template <class T, class... A>
  friend std::unique_ptr<T> MakeComponent(A&&... args);
};

// Creates a component of class T (which declares MakeComponent a friend) and builds its parts.
template <class T, class... A>
std::unique_ptr<T> MakeComponent(A&&... args) {
  std::unique_ptr<T> c(new T(std::forward<A>(args)...));
  static_cast<TFileExtComponent&>(*c).Construct();
  return c;
}

}  // namespace poro
