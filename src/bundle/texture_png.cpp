/*
 * Moves between a texture's DDS bytes and the PNG beside its file. PngBeside gives the PNG's path.
 * MakeTexturePng turns the DDS's decoded top level into PNG bytes, but only when the header says
 * that layout can be encoded again. EncodeTexturePng decodes an edited picture and encodes it like
 * an existing DDS file.
 */
#include "texture_png.h"

#include "dds_decode.h"
#include "dds_encode.h"
#include "dds_header.h"
#include "image_file.h"
#include "png_write.h"

namespace asrkit {

std::string PngBeside(std::string_view file) {
  if (!file.ends_with(kTextureExtension)) return {};
  file.remove_suffix(kTextureExtension.size());
  return std::string(file) + std::string(kPngExtension);
}

TexturePng MakeTexturePng(std::span<const std::uint8_t> dds) {
  TexturePng result;
  // A picture that could not go back would only invite edits that are lost.
  if (result.status = preview::EncodableStatus(preview::ReadDdsHeader(dds)); !result.status.ok()) {
    return result;
  }
  const preview::DdsImage top = preview::DecodeDds(dds);
  if (result.status = top.status; !result.status.ok()) return result;
  preview::PngBytes png = preview::EncodePng(top.image);
  result.status = png.status;
  // Bytes are kept only on success, so an empty result always comes with a failing status.
  if (result.status.ok()) result.bytes = std::move(png.bytes);
  return result;
}

TextureFromPng EncodeTexturePng(std::span<const std::uint8_t> png, const std::string& png_path,
                                std::span<const std::uint8_t> texture) {
  TextureFromPng result;
  const preview::LoadedImage picture = preview::DecodeImage(png, png_path);
  if (result.status = picture.status; !result.status.ok()) return result;
  preview::EncodedTexture encoded = preview::EncodeTextureLike(texture, picture.image);
  if (!encoded.status.ok()) {
    // The encoder's error kind is kept and the PNG's path goes in front, so the message names the
    // edited picture.
    result.status = {encoded.status.kind(), png_path + ": " + encoded.status.message()};
    return result;
  }
  result.dds = std::move(encoded.bytes);
  return result;
}

}  // namespace asrkit
