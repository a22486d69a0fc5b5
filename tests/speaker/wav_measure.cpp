#include "wav_measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace speaker_testing {

namespace {

std::uint32_t little(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

}  // namespace

Wav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 8, "WAVEfmt ") != 0 ||
      data.compare(36, 4, "data") != 0)
    return wav;
  std::uint32_t dataBytes = little(data, 40, 4);
  wav.valid = little(data, 4, 4) == 36 + dataBytes && data.size() == 44 + dataBytes &&
              little(data, 20, 2) == 1 && little(data, 22, 2) == 1 && little(data, 34, 2) == 16;
  wav.sampleRate = static_cast<int>(little(data, 24, 4));
  for (std::size_t at = 44; at + 1 < data.size(); at += 2)
    wav.samples.push_back(static_cast<std::int16_t>(little(data, at, 2)));
  return wav;
}

double rms(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

double medianPitchHz(const std::vector<std::int16_t>& samples, int sampleRate) {
  const std::size_t frame = static_cast<std::size_t>(sampleRate * 0.03);
  const int shortestLag = sampleRate / 400, longestLag = sampleRate / 50;
  double loudness = rms(samples);
  std::vector<double> pitches;
  for (std::size_t start = 0; start + frame + longestLag + 2 < samples.size(); start += frame) {
    std::vector<std::int16_t> part(samples.begin() + start, samples.begin() + start + frame);
    if (rms(part) < loudness) continue;  // only the clearly voiced frames
    double energy = 0;
    for (std::size_t i = 0; i < frame; ++i)
      energy += double(samples[start + i]) * samples[start + i];
    std::vector<double> sums(longestLag + 2, 0);
    double best = 0;
    for (int lag = shortestLag; lag <= longestLag + 1; ++lag) {
      for (std::size_t i = 0; i < frame; ++i)
        sums[lag] += double(samples[start + i]) * samples[start + i + lag];
      best = std::max(best, sums[lag]);
    }
    // The first peak near the highest one: later peaks are the same period twice over.
    int bestLag = 0;
    for (int lag = shortestLag + 1; lag <= longestLag && bestLag == 0; ++lag)
      if (sums[lag] >= 0.9 * best && sums[lag] >= sums[lag - 1] && sums[lag] >= sums[lag + 1])
        bestLag = lag;
    if (bestLag > 0 && best > 0.3 * energy) pitches.push_back(double(sampleRate) / bestLag);
  }
  if (pitches.empty()) return 0;
  std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
  return pitches[pitches.size() / 2];
}

double brightness(const std::vector<std::int16_t>& samples) {
  double energy = 0, differences = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    energy += double(samples[i]) * samples[i];
    double d = double(samples[i]) - samples[i - 1];
    differences += d * d;
  }
  return energy > 0 ? differences / energy : 0;
}

}  // namespace speaker_testing
