// The transcript as a file to keep: plain text with each line's time of day, or subtitles
// (SubRip, WebVTT) timed from the first line, to lay over a recording of the talk. A line is
// { text, at } with "at" an ISO date and time.

// How long the last line stays, having no next line to end it.
const LAST_CUE_MS = 4000;
// A line is not kept on screen through a long pause.
const LONGEST_CUE_MS = 8000;
// SubRip's hours have two digits. Only more than four days of talk without a night's pause
// could reach beyond; its cues then end at the last moment SubRip can name.
const SUBRIP_LAST_MS = 100 * 3600000 - 1;
// Each line stays long enough to be read: lines finished in a burst, or saved with the same
// or an earlier time than the line before, follow one another at this pace.
const SHORTEST_CUE_MS = 1000;

export const TRANSCRIPT_FORMATS = {
  txt: { contentType: 'text/plain; charset=utf-8', render: plainText },
  srt: { contentType: 'application/x-subrip; charset=utf-8', render: subRip },
  vtt: { contentType: 'text/vtt; charset=utf-8', render: webVtt },
};

// "transcript-2026-03-01-1800.srt", after the local time of the first line.
export function exportFileName(lines, extension) {
  if (lines.length === 0) return `transcript.${extension}`;
  const at = new Date(lines[0].at);
  return `transcript-${localDate(at.getTime())}-${pad(at.getHours())}${pad(at.getMinutes())}.${extension}`;
}

// When each line shows, in milliseconds from the first line: until the next line starts, but
// no shorter than SHORTEST_CUE_MS and no longer than LONGEST_CUE_MS. A session that goes on over
// several days (in this computer's time) is timed from each day's first line: the pause between
// one day's last line and the next day's first is left out, so each day lays over its own
// recording and even days of talk stay within SubRip's two-digit hours.
function cueTimes(lines) {
  const starts = [];
  let dayOrigin = 0;
  let dayOffset = 0;
  lines.forEach((line, index) => {
    const time = Date.parse(line.at);
    const previous = starts.at(-1);
    if (index === 0 || localDate(time) !== localDate(Date.parse(lines[index - 1].at))) {
      dayOrigin = time;
      dayOffset = previous === undefined ? 0 : previous + LONGEST_CUE_MS;
    }
    starts.push(previous === undefined ? 0 : Math.max(dayOffset + time - dayOrigin, previous + SHORTEST_CUE_MS));
  });
  return starts.map((start, index) => {
    const next = starts[index + 1];
    return { start, end: next === undefined ? start + LAST_CUE_MS : Math.min(next, start + LONGEST_CUE_MS) };
  });
}

function localDate(time) {
  const at = new Date(time);
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
}

// "[18:00:05] text", a line of text continued under its first line; the date on a line of its
// own before the first line of each new day.
function plainText(lines) {
  return lines
    .map((line, index) => {
      const at = new Date(line.at);
      const day = localDate(at.getTime());
      const heading = index > 0 && day !== localDate(Date.parse(lines[index - 1].at)) ? `${day}\n` : '';
      const stamp = `[${pad(at.getHours())}:${pad(at.getMinutes())}:${pad(at.getSeconds())}] `;
      return heading + stamp + textRows(line.text).join(`\n${' '.repeat(stamp.length)}`) + '\n';
    })
    .join('');
}

// SubRip is written with CR LF, as the players and editors that grew up with it expect; the
// newer ones take either. It has no escapes: an arrow in the text loses a dash, so that no
// text row reads like a timing row.
function subRip(lines) {
  const cues = cueTimes(lines).map(({ start, end }, index) => {
    const rows = textRows(lines[index].text).map((row) => row.replace(/-{2,}>/g, '->'));
    return [String(index + 1), `${clock(Math.min(start, SUBRIP_LAST_MS), ',')} --> ${clock(Math.min(end, SUBRIP_LAST_MS), ',')}`, ...rows].join('\r\n');
  });
  return cues.map((cue) => `${cue}\r\n\r\n`).join('');
}

// WebVTT cue text is markup: "&", "<" and ">" are written as character references, which
// also keeps "-->" out of the text.
function webVtt(lines) {
  const cues = cueTimes(lines).map(({ start, end }, index) => {
    const rows = textRows(lines[index].text).map(escapeCueText);
    return [`${clock(start, '.')} --> ${clock(end, '.')}`, ...rows].join('\n');
  });
  return ['WEBVTT', ...cues].join('\n\n') + '\n';
}

// A blank row would end the cue early, so a line's text keeps only the rows that hold something.
function textRows(text) {
  return text
    .split(/\r\n|\r|\n/)
    .map((row) => row.trim())
    .filter((row) => row !== '');
}

function escapeCueText(row) {
  return row.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// hh:mm:ss and milliseconds after the separator.
function clock(ms, separator) {
  const hours = Math.floor(ms / 3600000);
  const minutes = Math.floor(ms / 60000) % 60;
  const seconds = Math.floor(ms / 1000) % 60;
  return `${pad(hours)}:${pad(minutes)}:${pad(seconds)}${separator}${String(ms % 1000).padStart(3, '0')}`;
}

function pad(number) {
  return String(number).padStart(2, '0');
}
