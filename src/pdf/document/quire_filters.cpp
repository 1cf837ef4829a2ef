// The writer's filter settings and encryption: SetCompression, SetProtection, object keys,
// and the encryption dictionary written at the document's end.
#include <algorithm>

#include "pdf/document/internal/format.h"
#include "pdf/document/internal/public_call.h"
#include "pdf/document/internal/quire_impl.h"
#include "pdf/codecs/security.h"

namespace pdf {

void Quire::SetCompression(std::int32_t ForText, std::int32_t ForImage, std::int32_t ForEmbeddedFile) {
  internal::PublicCall(*impl, "SetCompression",
                       [&] { return impl->SetCompression(ForText, ForImage, ForEmbeddedFile); });
}

void Quire::SetProtection(std::int32_t Mode, const std::string& OwnerPwd, const std::string& UserPwd) {
  internal::PublicCall(*impl, "SetProtection", [&] { return impl->SetProtection(Mode, OwnerPwd, UserPwd); });
}

}  // namespace pdf

namespace pdf::internal {

void QuireImpl::SetCompression(std::int32_t ForText, std::int32_t ForImage, std::int32_t ForEmbeddedFile) {
  textFilter = codecs::FilterChoiceFromWord(static_cast<std::uint32_t>(ForText));
  imageFilter = codecs::FilterChoiceFromWord(static_cast<std::uint32_t>(ForImage));
  embeddedFileFilter = codecs::FilterChoiceFromWord(static_cast<std::uint32_t>(ForEmbeddedFile));
}

void QuireImpl::SetProtection(std::int32_t Mode, const std::string& OwnerPwd, const std::string& UserPwd) {
  // Objects already in the file would stay plain under a dictionary that declares them
  // encrypted, and archival (PDF/A) files may not be encrypted at all.
  if (std::any_of(xrefOffsets.begin(), xrefOffsets.end(), [](auto offset) { return offset > 0; })) {
    CaptureError("SetProtection", ErrorNumber::kInvalidArgument,
                 "La protezione va impostata prima che il documento contenga oggetti (prima della prima pagina)");
    return;
  }
  if (pdfaMode) {
    CaptureError("SetProtection", ErrorNumber::kInvalidArgument, "Un documento PDF/A non pu\xF2 essere protetto");
    return;
  }
  security = codecs::MakeStandardSecurity(static_cast<std::uint32_t>(Mode), OwnerPwd, UserPwd, fileId);
  rc4Cache.Clear();
  encryptionOn = true;
  if (security.Revision() == 3) RequireVersion(1);
}

std::string QuireImpl::ObjectKey(std::int32_t& objectNumber) const {
  if (objectNumber == 0) objectNumber = currentObjectNumber;
  return codecs::ObjectKey(security, static_cast<std::uint32_t>(objectNumber));
}

std::string QuireImpl::EncryptForObject(std::string_view bytes, std::int32_t objectNumber) const {
  if (!encryptionOn || bytes.empty()) return std::string(bytes);
  return rc4Cache.Apply(ObjectKey(objectNumber), bytes);
}

std::int32_t QuireImpl::WriteEncryptionDictionary() {
  const std::int32_t n = NewObject();
  // The entries are written as they are: the dictionary itself is never encrypted.
  WriteLine("<< /Filter /Standard \r/O (" + EscapeText(security.ownerEntry) + ")\r/U (" +
            EscapeText(security.userEntry) + ")\r/P " + std::to_string(security.permissionValue) + "\r" +
            (security.Revision() == 2 ? "/V 1 /R 2 >>" : "/V 2 /R 3 /Length 128 >>"));
  WriteEndObj();
  return n;
}

}  // namespace pdf::internal
