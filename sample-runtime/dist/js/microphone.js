// The microphone level meter. It asks for audio only when the presenter turns it on, and says
// plainly why when there is none.
import { createMeterMotion, decibelsOf, decibelText } from './meter-levels.js';

const ARIA_UPDATE_MS = 250;
// A sound system that does not answer must not leave the presenter waiting.
const START_LIMIT_MS = 5000;
// A short silence, played to learn whether the sound system can play anything at all.
const OUTPUT_CHECK_SOUND = '/sounds/silence.wav';

const STATES = {
  off: { text: 'Microphone is off.', button: 'Use microphone' },
  starting: { text: 'Asking for the microphone…', button: 'Use microphone' },
  on: { text: 'Listening.', button: 'Stop' },
  denied: { text: 'Microphone access was refused.', button: 'Try again' },
  missing: { text: 'No microphone was found. Connect one, then try again.', button: 'Try again' },
  busy: { text: 'The microphone is in use by another program.', button: 'Try again' },
  silent: {
    text: 'The sound system did not answer. Check that the computer has a working sound output, then try again.',
    button: 'Try again',
  },
  unsupported: { text: 'This window cannot capture audio.', button: 'Use microphone' },
  failed: { text: 'The microphone could not be started.', button: 'Try again' },
};

export function attachMicrophone({ card, meter, fill, peak, state, decibels, toggle }) {
  let capture = null;

  function show(name, detail) {
    card.dataset.state = name;
    state.textContent = detail ?? STATES[name].text;
    toggle.textContent = STATES[name].button;
    // Marked, not disabled: a disabled button loses the keyboard focus to the page.
    toggle.setAttribute('aria-disabled', String(name === 'starting' || name === 'unsupported'));
    if (name === 'on') return;
    showLevel({ level: 0, peakLevel: 0 });
    decibels.textContent = '';
    meter.setAttribute('aria-valuenow', '0');
  }

  function showLevel({ level, peakLevel }) {
    fill.style.setProperty('--level', level.toFixed(3));
    peak.style.setProperty('--peak', peakLevel.toFixed(3));
  }

  function showMeasuredLevel(levels) {
    showLevel(levels);
    decibels.textContent = decibelText(levels.level);
  }

  async function start() {
    show('starting');
    const opening = openCapture(showMeasuredLevel, (level) => meter.setAttribute('aria-valuenow', Math.round(level * 100)));
    try {
      capture = await withinTimeLimit(opening, START_LIMIT_MS);
    } catch (error) {
      // A start that answers after all is let go.
      opening.then((late) => late.stop(), () => {});
      show(stateOfError(error));
      return;
    }
    capture.track.addEventListener('ended', () => stop('missing', 'The microphone was disconnected.'));
    show('on', `Listening to ${capture.track.label || 'the default microphone'}.`);
  }

  function stop(name, detail) {
    capture?.stop();
    capture = null;
    show(name, detail);
  }

  if (!navigator.mediaDevices?.getUserMedia || !audioContextClass()) {
    show('unsupported');
    return;
  }
  show('off');
  toggle.addEventListener('click', () => {
    if (toggle.getAttribute('aria-disabled') === 'true') return;
    if (capture) stop('off');
    else start();
  });
}

function stateOfError(error) {
  switch (error?.name) {
    case 'SoundSystemError':
      return 'silent';
    case 'NotAllowedError':
    case 'SecurityError':
      return 'denied';
    // WebKit reports a machine without any audio input as an unsatisfiable constraint.
    case 'NotFoundError':
    case 'OverconstrainedError':
      return 'missing';
    case 'NotReadableError':
    case 'AbortError':
      return 'busy';
    default:
      return 'failed';
  }
}

function audioContextClass() {
  return window.AudioContext ?? window.webkitAudioContext;
}

// Web Audio in WebKitGTK blocks the page's whole process, the audience windows with it, once
// a context starts on a sound server that has no output to play to. Playing a short silence
// through a media element fails or waits without blocking anything, so it goes first; it is
// started at once, while the presenter's click still allows playing sound.
async function openCapture(onFrame, onAccessibleLevel) {
  const [stream, output] = await Promise.allSettled([
    navigator.mediaDevices.getUserMedia({ audio: true }),
    checkSoundOutput(),
  ]);
  if (stream.status === 'rejected') throw stream.reason;
  try {
    if (output.status === 'rejected') throw output.reason;
    return await startMeter(stream.value, onFrame, onAccessibleLevel);
  } catch (error) {
    stopTracks(stream.value);
    throw error;
  }
}

async function checkSoundOutput() {
  const sound = new Audio(OUTPUT_CHECK_SOUND);
  try {
    await sound.play();
  } catch (error) {
    throw soundSystemError(error.message);
  } finally {
    sound.pause();
  }
}

function withinTimeLimit(promise, ms) {
  let timer;
  const expiry = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(soundSystemError(`no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

function soundSystemError(message) {
  return Object.assign(new Error(message), { name: 'SoundSystemError' });
}

async function startMeter(stream, onFrame, onAccessibleLevel) {
  const AudioContextClass = audioContextClass();
  const context = new AudioContextClass();
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  // WebKit computes only what reaches the destination, so the analyser feeds a silent gain:
  // the microphone is measured, never played.
  const silence = context.createGain();
  silence.gain.value = 0;
  context.createMediaStreamSource(stream).connect(analyser).connect(silence).connect(context.destination);
  // A context made after the permission prompt may start suspended.
  await context.resume();
  const samples = new Float32Array(analyser.fftSize);

  const motion = createMeterMotion();
  let ariaAt = 0;
  let frame = requestAnimationFrame(function draw(now) {
    analyser.getFloatTimeDomainData(samples);
    const levels = motion(decibelsOf(samples), now);
    onFrame(levels);
    if (now - ariaAt > ARIA_UPDATE_MS) {
      onAccessibleLevel(levels.level);
      ariaAt = now;
    }
    frame = requestAnimationFrame(draw);
  });

  return {
    track: stream.getAudioTracks()[0],
    stop() {
      cancelAnimationFrame(frame);
      stopTracks(stream);
      context.close();
    },
  };
}

function stopTracks(stream) {
  for (const track of stream.getTracks()) track.stop();
}
