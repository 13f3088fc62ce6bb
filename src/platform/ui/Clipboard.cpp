/*
 * Puts a cell block and its plain text on the clipboard as one item and reads either of them back.
 * Other programs can take the text, while the block travels under its own MIME type. Sizes are
 * passed explicitly in both directions, so zero bytes inside a block survive.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace pd {

TClipboard::TClipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

// Looked up at each use, so the object can be made before the QGuiApplication exists.
QClipboard* TClipboard::System() const { return clipboard_ ? clipboard_ : QGuiApplication::clipboard(); }

void TClipboard::SetContent(const std::optional<std::string>& block, const WideString& text) {
  auto* data = new QMimeData;  // the clipboard takes it
  if (block) data->setData(QString::fromLatin1(MimeType), QByteArray(block->data(), static_cast<qsizetype>(block->size())));
  data->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  System()->setMimeData(data);
}

std::optional<std::string> TClipboard::Block() const {
  const QMimeData* data = System()->mimeData();
  // nullopt means the format is absent; a block that is present but empty comes back as an empty
  // string.
  if (!data || !data->hasFormat(QString::fromLatin1(MimeType))) return std::nullopt;
  const QByteArray bytes = data->data(QString::fromLatin1(MimeType));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::optional<WideString> TClipboard::Text() const {
  const QMimeData* data = System()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  const QString text = data->text();
  // utf16() points into the local QString, so the units are copied out before it goes.
  return WideString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

bool TClipboard::HasText() const {
  const QMimeData* data = System()->mimeData();
  return data && data->hasText();
}

}  // namespace pd
