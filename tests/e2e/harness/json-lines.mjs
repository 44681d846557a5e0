import { existsSync, readFileSync } from 'node:fs';

// A missing file is an empty record: nothing has happened yet. A line still being written
// is left for the next read.
export function readJsonLines(file) {
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '')
    .flatMap((line) => {
      try {
        return [JSON.parse(line)];
      } catch {
        return [];
      }
    });
}
