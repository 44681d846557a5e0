// The microphone meter's arithmetic: what a steady tone reads, frame after frame, and how the
// bar and its peak mark move.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  barPosition, createMeterMotion, decibelText, decibelsOf, FLOOR_DB,
} from '../../sample-runtime/dist/js/meter-levels.js';

const WINDOW = 2048; // the analyser's window
const FRAME_MS = 1000 / 60;

// The analyser windows of `frames` animation frames of a signal, one every 1/60 s.
function* frames(signal, sampleRate, count) {
  for (let frame = 0; frame < count; frame += 1) {
    const first = Math.round((frame * sampleRate) / 60);
    yield Float32Array.from({ length: WINDOW }, (_, index) => signal((first + index) / sampleRate));
  }
}

const amplitude = (dbfs) => 10 ** (dbfs / 20);
const sine = (peakDb, hertz) => (time) => amplitude(peakDb) * Math.sin(2 * Math.PI * hertz * time);
const square = (peakDb, hertz) => (time) => amplitude(peakDb) * Math.sign(Math.sin(2 * Math.PI * hertz * time) || 1);

test('a steady tone reads steady at its level, frame after frame: a sine reads its peak', () => {
  const cases = [
    { signal: sine(-9, 1000), rate: 48000, reads: '−9 dB' },
    { signal: sine(-9, 997), rate: 44100, reads: '−9 dB' }, // windows that cut periods anywhere
    { signal: sine(-9, 90), rate: 48000, reads: '−9 dB' }, // fewer than three periods a window
    { signal: sine(0, 1000), rate: 48000, reads: '0 dB' },
    { signal: sine(-9 + 3.0103, 1000), rate: 48000, reads: '−6 dB' }, // a −9 dBFS RMS sine
    { signal: square(-9, 1000), rate: 48000, reads: '−6 dB' }, // its RMS is its peak
    { signal: sine(-50, 440), rate: 48000, reads: '−50 dB' },
    { signal: sine(-70, 440), rate: 48000, reads: '−60 dB' }, // below the floor
    { signal: () => 0, rate: 48000, reads: '−60 dB' },
  ];
  for (const { signal, rate, reads } of cases) {
    const motion = createMeterMotion();
    [...frames(signal, rate, 90)].forEach((samples, frame) => {
      const { level } = motion(decibelsOf(samples), frame * FRAME_MS);
      assert.equal(decibelText(level), reads, `frame ${frame} of a tone to read ${reads}`);
    });
  }

  const readings = [...frames(sine(-9, 997), 44100, 90)].map(decibelsOf);
  assert.ok(readings.every((decibels) => Math.abs(decibels + 9) < 0.1), `${Math.min(...readings)} … ${Math.max(...readings)}`);
});

test('the bar spans the floor to full scale, and louder than full scale fills it', () => {
  assert.deepEqual([-Infinity, FLOOR_DB, -30, 0, 3].map(barPosition), [0, 0, 0.5, 1, 1]);
  assert.equal(decibelText(1), '0 dB');
  assert.equal(decibelText(0.5), '−30 dB');
});

test('after a loud sound the bar falls 1.2 dB a frame and the peak mark holds for 1.2 s, then falls at half that pace', () => {
  const motion = createMeterMotion();
  assert.deepEqual(motion(0, 0), { level: 1, peakLevel: 1 });
  const quiet = Array.from({ length: 200 }, (_, frame) => motion(-Infinity, (frame + 1) * FRAME_MS));

  assert.equal(decibelText(quiet[0].level), '−1 dB');
  assert.equal(decibelText(quiet[9].level), '−12 dB');
  assert.equal(quiet[49].level, 0);
  const heldFrames = quiet.filter(({ peakLevel }) => peakLevel === 1).length;
  assert.equal(heldFrames, 72, 'held while 1200 ms have not passed');
  assert.equal(decibelText(quiet[81].peakLevel), '−6 dB');
  assert.equal(quiet.at(-1).peakLevel, 0);

  // A sound as loud as the mark takes it up again at once.
  assert.deepEqual(motion(-30, 201 * FRAME_MS), { level: 0.5, peakLevel: 0.5 });
});
