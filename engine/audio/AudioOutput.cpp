/*
 * Keeps one process-wide output pointer, null until Set; nothing here deletes the output it points
 * to.
 */
#include "engine/audio/AudioOutput.h"

namespace engine {
namespace {

AudioOutput*& Slot() {
    static AudioOutput* output = nullptr;
    return output;
}

}  // namespace

void AudioOutput::Set(AudioOutput* output) { Slot() = output; }
AudioOutput* AudioOutput::Current() { return Slot(); }

}  // namespace engine
