// The microphone level meter. It asks for audio only when the presenter turns it on, and says
// plainly why when there is none.
const FLOOR_DB = -60;
const FALL_PER_FRAME = 0.02;
const PEAK_HOLD_MS = 1200;
const ARIA_UPDATE_MS = 250;

const STATES = {
  off: { text: 'Microphone is off.', button: 'Use microphone' },
  starting: { text: 'Asking for the microphone…', button: 'Use microphone' },
  on: { text: 'Listening.', button: 'Stop' },
  denied: { text: 'Microphone access was refused.', button: 'Try again' },
  missing: { text: 'No microphone was found. Connect one, then try again.', button: 'Try again' },
  busy: { text: 'The microphone is in use by another program.', button: 'Try again' },
  unsupported: { text: 'This window cannot capture audio.', button: 'Use microphone' },
  failed: { text: 'The microphone could not be started.', button: 'Try again' },
};

export function attachMicrophone({ card, meter, fill, peak, state, decibels, toggle }) {
  let capture = null;

  function show(name, detail) {
    card.dataset.state = name;
    state.textContent = detail ?? STATES[name].text;
    toggle.textContent = STATES[name].button;
    toggle.disabled = name === 'starting' || name === 'unsupported';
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
    decibels.textContent = `${Math.round(FLOOR_DB * (1 - levels.level))} dB`.replace('-', '−');
  }

  async function start() {
    show('starting');
    try {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
      capture = startMeter(stream, showMeasuredLevel, (level) => meter.setAttribute('aria-valuenow', Math.round(level * 100)));
      const [track] = stream.getAudioTracks();
      track.addEventListener('ended', () => stop('missing', 'The microphone was disconnected.'));
      show('on', `Listening to ${track.label || 'the default microphone'}.`);
    } catch (error) {
      show(stateOfError(error));
    }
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
  toggle.addEventListener('click', () => (capture ? stop('off') : start()));
}

function stateOfError(error) {
  switch (error?.name) {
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

function startMeter(stream, onFrame, onAccessibleLevel) {
  const AudioContextClass = audioContextClass();
  const context = new AudioContextClass();
  // A context made after the permission prompt may start suspended.
  context.resume();
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  // WebKit computes only what reaches the destination, so the analyser feeds a silent gain:
  // the microphone is measured, never played.
  const silence = context.createGain();
  silence.gain.value = 0;
  context.createMediaStreamSource(stream).connect(analyser).connect(silence).connect(context.destination);
  const samples = new Float32Array(analyser.fftSize);

  let shown = 0;
  let peakLevel = 0;
  let peakAt = 0;
  let ariaAt = 0;
  let frame = requestAnimationFrame(function draw(now) {
    analyser.getFloatTimeDomainData(samples);
    const level = Math.min(1, Math.max(0, (decibelsOf(samples) - FLOOR_DB) / -FLOOR_DB));
    shown = Math.max(level, shown - FALL_PER_FRAME);
    if (level >= peakLevel) {
      peakLevel = level;
      peakAt = now;
    } else if (now - peakAt > PEAK_HOLD_MS) {
      peakLevel = Math.max(shown, peakLevel - FALL_PER_FRAME / 2);
    }
    onFrame({ level: shown, peakLevel });
    if (now - ariaAt > ARIA_UPDATE_MS) {
      onAccessibleLevel(shown);
      ariaAt = now;
    }
    frame = requestAnimationFrame(draw);
  });

  return {
    stop() {
      cancelAnimationFrame(frame);
      for (const track of stream.getTracks()) track.stop();
      context.close();
    },
  };
}

function decibelsOf(samples) {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  const rms = Math.sqrt(sum / samples.length);
  return rms > 0 ? 20 * Math.log10(rms) : -Infinity;
}
