// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <string_view>

namespace terravel {
namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// White noise in [-1, 1) from a fixed seed; the conversion is ours, not the library's
// distribution, so every build gives the same samples.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : engine_(seed) {}
  double Next() { return static_cast<double>(engine_()) / 2147483648.0 - 1.0; }
  double Uniform(double low, double high) { return low + (Next() + 1.0) * 0.5 * (high - low); }

 private:
  std::mt19937 engine_;
};

class LowPass {
 public:
  explicit LowPass(double cutoff) { SetCutoff(cutoff); }
  void SetCutoff(double cutoff) { a_ = 1.0 - std::exp(-kTwoPi * cutoff / kRate); }
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_ = 0.0;
  double y_ = 0.0;
};

// A resonant band-pass filter (peak gain 1); its centre may move from sample to sample.
class BandPass {
 public:
  BandPass(double centre, double q) : q_(q) { SetCentre(centre); }
  void SetCentre(double centre) {
    const double w = kTwoPi * centre / kRate;
    const double alpha = std::sin(w) / (2.0 * q_);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0 * std::cos(w) / a0;
    a2_ = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double q_;
  double b0_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}
double Time(std::size_t i) {
  return static_cast<double>(i) / kRate;
}

// A raised-cosine ramp from 0 at `from` to 1 at `from + length`.
double Ramp(double t, double from, double length) {
  if (t <= from) return 0.0;
  if (t >= from + length) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * (t - from) / length);
}

// Removes any slow drift, fades both ends, brings the loudest sample to `peak` of full scale and
// rounds to 16 bits: a moderate level, far from clipping.
std::vector<std::uint8_t> Finish(std::vector<double> signal, double fade_in, double fade_out,
                                 double peak) {
  double x1 = 0.0, y1 = 0.0;
  for (double& s : signal) {
    const double y = s - x1 + 0.995 * y1;
    x1 = s;
    y1 = y;
    s = y;
  }
  const double length = Time(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const double t = Time(i);
    signal[i] *= Ramp(t, 0.0, fade_in) * Ramp(length - t, 0.0, fade_out);
  }
  double loudest = 0.0;
  for (double s : signal) loudest = std::max(loudest, std::abs(s));
  const double gain = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
  std::vector<std::int16_t> samples(signal.size());
  std::transform(signal.begin(), signal.end(), samples.begin(),
                 [gain](double s) { return static_cast<std::int16_t>(std::lround(s * gain)); });
  return EncodeWav(samples);
}

void Put(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples) {
  constexpr std::uint32_t kBytesPerSample = 2;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  Put(out, "RIFF");
  Put(out, 36 + data_bytes, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, kSampleRate, 4);
  Put(out, kSampleRate * kBytesPerSample, 4);
  Put(out, kBytesPerSample, 2);
  Put(out, 16, 2);
  Put(out, "data");
  Put(out, data_bytes, 4);
  for (std::int16_t s : samples) Put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

std::vector<std::uint8_t> MakeSedimeWav() {
  constexpr double kLength = 1.3;
  std::vector<double> out(Samples(kLength));
  Noise noise(1);
  // The flow: low, soft noise that calms down as the particles settle.
  LowPass flow1(650.0), flow2(650.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double calm = 0.05 + 0.3 * (1.0 - t / kLength);
    out[i] = calm * (1.0 + 0.3 * std::sin(kTwoPi * 3.0 * t)) * flow2(flow1(noise.Next())) * 4.0;
  }
  // Bubbles: short sine blips whose pitch rises as they close, more of them early on.
  for (int k = 0; k < 28; ++k) {
    const double start = kLength * 0.85 * std::pow(noise.Uniform(0.0, 1.0), 1.6);
    const double pitch = noise.Uniform(380.0, 1150.0);
    const double decay = noise.Uniform(0.010, 0.028) * 600.0 / pitch + 0.006;
    const double level = noise.Uniform(0.25, 0.8) * (1.0 - 0.6 * start / kLength);
    double phase = 0.0;
    for (std::size_t i = Samples(start); i < out.size(); ++i) {
      const double age = Time(i) - start;
      if (age > 6.0 * decay) break;
      phase += kTwoPi * pitch * (1.0 + 0.5 * age / decay) / kRate;
      out[i] += level * Ramp(age, 0.0, 0.002) * std::exp(-age / decay) * std::sin(phase);
    }
  }
  return Finish(std::move(out), 0.06, 0.25, 0.55);
}

std::vector<std::uint8_t> MakePlisseWav() {
  constexpr double kLength = 1.35;
  std::vector<double> out(Samples(kLength));
  Noise noise(2);
  // Stick and slip: a train of small knocks, slow at first, quicker while the layers bend, slow
  // again; each knock rings a few resonances of the rock, which drift as it strains.
  BandPass body(190.0, 8.0), low(430.0, 25.0), mid(960.0, 18.0), high(1880.0, 12.0);
  double next_knock = 0.02;
  constexpr double kKnock = 0.0008;
  double knock_level = 0.0;
  std::size_t knock_start = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    if (t >= next_knock) {
      const double rate = 12.0 + 26.0 * std::sin(std::numbers::pi * t / kLength);
      next_knock = t + noise.Uniform(0.85, 1.15) / rate;
      knock_level = noise.Uniform(0.6, 1.0);
      knock_start = i;
    }
    const double knock_age = Time(i - knock_start);
    const double excitation =
        knock_age < kKnock ? knock_level * std::sin(std::numbers::pi * knock_age / kKnock) : 0.0;
    const double strain = 1.0 + 0.1 * t / kLength;
    low.SetCentre(430.0 * strain);
    mid.SetCentre(960.0 * strain);
    out[i] =
        0.8 * body(excitation) + low(excitation) + 0.6 * mid(excitation) + 0.3 * high(excitation);
  }
  return Finish(std::move(out), 0.12, 0.25, 0.6);
}

std::vector<std::uint8_t> MakeCasseWav() {
  constexpr double kLength = 0.9;
  constexpr double kBreak = 0.012;  // just after the fade-in, so that the crack stays sharp
  std::vector<double> out(Samples(kLength));
  Noise noise(3);
  LowPass crack_low(1500.0), tail_low(280.0);
  BandPass snap(2600.0, 2.0);
  double thump_phase = 0.0;
  for (std::size_t i = Samples(kBreak); i < out.size(); ++i) {
    const double age = Time(i) - kBreak;
    const double n = noise.Next();
    const double crack = n - crack_low(n);
    const double thump_pitch = 55.0 + 60.0 * std::exp(-age / 0.03);
    thump_phase += kTwoPi * thump_pitch / kRate;
    out[i] = 1.0 * std::exp(-age / 0.006) * crack + 1.2 * std::exp(-age / 0.02) * snap(n) +
             0.8 * std::exp(-age / 0.09) * std::sin(thump_phase) +
             1.5 * std::exp(-age / 0.18) * tail_low(n);
  }
  // The split runs on: a few smaller cracks, fainter and fainter.
  for (int k = 0; k < 7; ++k) {
    const double start = kBreak + noise.Uniform(0.03, 0.38);
    const double decay = noise.Uniform(0.002, 0.005);
    const double level = noise.Uniform(0.2, 0.5) * (1.0 - (start - kBreak) / 0.5);
    LowPass low(1500.0);
    for (std::size_t i = Samples(start); i < out.size(); ++i) {
      const double age = Time(i) - start;
      if (age > 8.0 * decay) break;
      const double n = noise.Next();
      out[i] += level * std::exp(-age / decay) * (n - low(n));
    }
  }
  return Finish(std::move(out), 0.01, 0.15, 0.7);
}

std::vector<std::uint8_t> MakeErodeWav() {
  constexpr double kLength = 1.4;
  std::vector<double> out(Samples(kLength));
  Noise noise(4);
  // Wind: noise through a moving resonance, in gusts; sand: bright noise in irregular grains.
  BandPass wind(600.0, 4.0);
  LowPass sand_low(2200.0), grains(45.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double swell = std::sin(std::numbers::pi * t / kLength);
    wind.SetCentre(520.0 + 700.0 * swell * swell + 150.0 * std::sin(kTwoPi * 1.7 * t));
    const double gust = 0.6 + 0.4 * std::sin(kTwoPi * 0.9 * t + 0.5);
    const double n = noise.Next();
    const double grain = std::abs(grains(noise.Next())) * 12.0;
    out[i] = gust * wind(n) * 2.5 + 0.35 * swell * grain * (n - sand_low(n));
  }
  return Finish(std::move(out), 0.3, 0.45, 0.55);
}

std::vector<std::uint8_t> MakeGraniteWav() {
  constexpr double kLength = 1.45;
  std::vector<double> out(Samples(kLength));
  Noise noise(5);
  // Deep tones and low noise, shaken by a slow irregular tremor. The tones at 84 and 120 Hz keep
  // the rumble audible on small loudspeakers.
  LowPass deep1(160.0), deep2(160.0), tremor(6.0);
  BandPass growl(130.0, 2.5);
  double brown = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    brown = 0.995 * brown + 0.05 * noise.Next();
    const double shake = 0.6 + 0.4 * std::clamp(tremor(noise.Next()) * 25.0, -1.0, 1.0);
    const double tones = 0.5 * std::sin(kTwoPi * 42.0 * t) +
                         0.35 * std::sin(kTwoPi * 57.0 * t + 1.0) +
                         0.2 * std::sin(kTwoPi * 84.0 * t);
    out[i] = shake * (tones + 4.0 * deep2(deep1(brown)) + 1.0 * growl(noise.Next()));
  }
  return Finish(std::move(out), 0.25, 0.45, 0.65);
}

}  // namespace terravel
