// A component with a list of file extensions.
#include "fountain/file_ext_component.h"

namespace poro {

TFileExtComponent::~TFileExtComponent() = default;

void TFileExtComponent::Construct() {
  // The list is made through the virtual factory, so a descendant's CreateFileExtList takes
  // effect, and it must exist before InitFileExtList fills it.
  FFileExtList = CreateFileExtList();
  InitFileExtList();
}

std::unique_ptr<TSortedStringList> TFileExtComponent::CreateFileExtList() {
  return std::make_unique<TSortedStringList>();
}

void TFileExtComponent::SetFileExtList(const TSortedStringList& value) {
  FFileExtList->Assign(value);
}

bool TFileExtComponent::HasFileExt(std::string_view ext) const {
  // IndexOf gives a negative index when ext is absent, so only a found entry yields true.
  return FFileExtList->IndexOf(ext) >= 0;
}

}  // namespace poro
