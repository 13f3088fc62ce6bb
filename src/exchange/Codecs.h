#pragma once
// The coding methods of the package archive, each over a source of bytes and a sink. The
// decoders take the uncompressed size from the entry header: they write exactly that many
// bytes or raise, and never read more than the stored size (a few bytes of padding past it
// read as zero bits; more is damage).
#include <cstddef>
#include <cstdint>

#include "platform/Error.h"

namespace pd::exchange {

// The base of every failure of the archive component.
class ECompressError : public EVxError {
 public:
  using EVxError::EVxError;
};

// Code lengths that do not form a code, or an LH5 block without codes.
class ELZHBadDecodeTable : public ECompressError {
 public:
  ELZHBadDecodeTable();
};

// Stored data that ends early, runs past the entry's size or holds a stray marker.
class EDamagedData : public ECompressError {
 public:
  EDamagedData();
};

// The coded form would be larger than the file: the writer stores it instead.
class EUnableToCompress : public ECompressError {
 public:
  EUnableToCompress();
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to count bytes; 0 only at the end.
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* buffer, std::size_t count) = 0;
};

enum TCompressMethod : int { cmNon = 0, cmRle = 1, cmLzh = 2, cmCustom = 3, cmLh5 = 4 };

void EncodeRle(ByteSource& in, ByteSink& out);
void EncodeLzh(ByteSource& in, ByteSink& out);
void EncodeLh5(ByteSource& in, ByteSink& out);

void DecodeNon(ByteSource& in, std::uint32_t storedSize, ByteSink& out, std::uint32_t size);
void DecodeRle(ByteSource& in, std::uint32_t storedSize, ByteSink& out, std::uint32_t size);
void DecodeLzh(ByteSource& in, std::uint32_t storedSize, ByteSink& out, std::uint32_t size);
void DecodeLh5(ByteSource& in, std::uint32_t storedSize, ByteSink& out, std::uint32_t size);

}  // namespace pd::exchange
