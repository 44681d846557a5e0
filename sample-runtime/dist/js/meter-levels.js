// What the microphone meter shows, worked out from the samples of each animation frame.
//
// Levels are dBFS as AES17 defines them: the RMS level plus 3.01 dB, so that a sine reads its
// peak. A sine peaking at full scale reads 0 dB, one peaking at −9 dBFS reads −9 (its RMS
// level is −12.01 dBFS); noise and speech read their power on the same scale.

// The bottom of the scale: anything quieter shows as an empty bar.
export const FLOOR_DB = -60;
// The RMS of a sine lies this far below its peak: 20·log10(√2).
const SINE_PEAK_TO_RMS_DB = 20 * Math.log10(Math.SQRT2);
// After a loud sound the bar falls this share of the scale a frame (1.2 dB), rather than jump.
const FALL_PER_FRAME = 0.02;
const PEAK_HOLD_MS = 1200;

export function decibelsOf(samples) {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  const meanSquare = sum / samples.length;
  return meanSquare > 0 ? 10 * Math.log10(meanSquare) + SINE_PEAK_TO_RMS_DB : -Infinity;
}

// Where a level sits on the bar: 0 at the floor, 1 at full scale.
export function barPosition(decibels) {
  return Math.min(1, Math.max(0, (decibels - FLOOR_DB) / -FLOOR_DB));
}

// "−9 dB" for a bar position, with a real minus sign.
export function decibelText(position) {
  const decibels = Math.round(FLOOR_DB * (1 - position));
  return `${decibels === 0 ? 0 : decibels} dB`.replace('-', '−');
}

// The bar rises at once and falls gently; the peak mark holds the highest position for a
// moment, then falls to the bar. Each call takes one frame's level and its time in ms.
export function createMeterMotion() {
  let shown = 0;
  let peak = 0;
  let peakAt = 0;
  return function next(decibels, now) {
    const position = barPosition(decibels);
    shown = Math.max(position, shown - FALL_PER_FRAME);
    if (position >= peak) {
      peak = position;
      peakAt = now;
    } else if (now - peakAt > PEAK_HOLD_MS) {
      peak = Math.max(shown, peak - FALL_PER_FRAME / 2);
    }
    return { level: shown, peakLevel: peak };
  };
}
