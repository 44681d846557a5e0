// Strict readers of the two subtitle files the service writes. Each throws on the first thing
// a careful player could trip on and returns the cues as { start, end, rows } in
// milliseconds, with the WebVTT text decoded.

// The W3C WebVTT file syntax: an optional BOM, "WEBVTT" alone or followed by a space or tab
// and text, header lines up to a blank line, then cues separated by blank lines. A cue is an
// optional identifier, a timing line, and payload rows that are neither blank nor hold "-->".
// Cue text is markup: "&" begins a character reference and "<" a tag; the service writes no
// tags, so this reader takes any "<" for a fault.
const VTT_TIMESTAMP = /^(?:(\d{2,}):)?([0-5]\d):([0-5]\d)\.(\d{3})$/;
const VTT_REFERENCES = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&nbsp;': '\u00a0', '&lrm;': '\u200e', '&rlm;': '\u200f' };

export function readWebVtt(file) {
  const text = file.replace(/^\ufeff/, '').split(/\r\n|\r|\n/).join('\n').replace(/\n+$/, '');
  const blocks = text.split(/\n{2,}/);
  const header = blocks.shift().split('\n');
  if (!/^WEBVTT(?:[ \t].*)?$/.test(header[0])) throw new Error(`no WEBVTT signature: ${JSON.stringify(header[0])}`);
  if (header.slice(1).some((row) => row.includes('-->'))) throw new Error('the header holds a timing line');

  const cues = blocks.map((block) => {
    const rows = block.split('\n');
    if (!rows[0].includes('-->')) rows.shift(); // the cue's identifier
    const [timing, ...payload] = rows;
    const [start, end] = vttTiming(timing);
    if (payload.some((row) => row.includes('-->'))) throw new Error(`"-->" in cue text: ${JSON.stringify(block)}`);
    if (payload.some((row) => row === '')) throw new Error(`a blank row in a cue: ${JSON.stringify(block)}`);
    return { start, end, rows: payload.map(decodeCueText) };
  });
  checkOrder(cues);
  return cues;
}

function vttTiming(row) {
  const match = /^(\S+)[ \t]+-->[ \t]+(\S+)(?:[ \t]+.*)?$/.exec(row ?? '');
  if (!match) throw new Error(`not a timing line: ${JSON.stringify(row)}`);
  return [match[1], match[2]].map((stamp) => {
    const parts = VTT_TIMESTAMP.exec(stamp);
    if (!parts) throw new Error(`not a WebVTT timestamp: ${JSON.stringify(stamp)}`);
    const [hours = 0, minutes, seconds, millis] = parts.slice(1).map((part) => Number(part ?? 0));
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
  });
}

// The plain text of a cue row.
function decodeCueText(row) {
  if (row.includes('<')) throw new Error(`a "<" in cue text: ${JSON.stringify(row)}`);
  return row.replace(/&[^;]*;?/g, (reference) => {
    if (!Object.hasOwn(VTT_REFERENCES, reference)) throw new Error(`a bare "&" in cue text: ${JSON.stringify(row)}`);
    return VTT_REFERENCES[reference];
  });
}

// SubRip as players read it: numbered blocks 1, 2, 3 … separated by a blank line, each a
// number, "hh:mm:ss,ttt --> hh:mm:ss,ttt" (two digits of hours) and one or more rows of text,
// every line ended by CR LF.
const SRT_TIMING = /^(\d{2}):([0-5]\d):([0-5]\d),(\d{3}) --> (\d{2}):([0-5]\d):([0-5]\d),(\d{3})$/;

export function readSubRip(file) {
  if (file === '') return [];
  if (/\r(?!\n)|(?<!\r)\n/.test(file)) throw new Error('a line not ended by CR LF');
  if (!file.endsWith('\r\n\r\n')) throw new Error('the last cue is not ended by a blank line');
  const blocks = file.slice(0, -4).split('\r\n\r\n');
  const cues = blocks.map((block, index) => {
    const [number, timing, ...rows] = block.split('\r\n');
    if (number !== String(index + 1)) throw new Error(`cue ${index + 1} is numbered ${JSON.stringify(number)}`);
    const parts = SRT_TIMING.exec(timing ?? '');
    if (!parts) throw new Error(`not a timing line: ${JSON.stringify(timing)}`);
    if (rows.length === 0 || rows.some((row) => row === '')) throw new Error(`cue ${number} has no text or a blank row`);
    if (rows.some((row) => row.includes('-->'))) throw new Error(`"-->" in the text of cue ${number}`);
    const time = (offset) => {
      const [hours, minutes, seconds, millis] = parts.slice(offset, offset + 4).map(Number);
      return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
    };
    return { start: time(1), end: time(5), rows };
  });
  checkOrder(cues);
  return cues;
}

// Every cue ends after it starts, and none starts before the one above it.
function checkOrder(cues) {
  cues.forEach(({ start, end }, index) => {
    if (!(start < end)) throw new Error(`cue ${index + 1} ends at ${end}, not after its start ${start}`);
    if (index > 0 && start < cues[index - 1].start) throw new Error(`cue ${index + 1} starts before cue ${index}`);
  });
}
