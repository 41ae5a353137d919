// TSoundPlayer where the program has no sound output.
#include "toolkit/SoundPlayer.h"

namespace toolkit {

class TSoundPlayer::Impl {};

bool TSoundPlayer::Available() { return false; }

TSoundPlayer::TSoundPlayer(TComponent* Owner, std::string Name)
    : TComponent(Owner, std::move(Name)) {}

TSoundPlayer::~TSoundPlayer() = default;

std::string TSoundPlayer::Play(int /*sampleRate*/, int /*channels*/, TSource /*source*/) {
  return "this program was built without sound output";
}

void TSoundPlayer::Stop() {}

bool TSoundPlayer::Playing() const { return false; }

}  // namespace toolkit
