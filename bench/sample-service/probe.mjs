// Run as its own process beside a benchmark, so a busy benchmark does not slow it: asks the
// service for a small file every 20 ms and, once its standard input closes, prints the slowest
// answer in milliseconds.
import http from 'node:http';

const origin = process.argv[2];
let slowest = 0;
let running = true;
process.stdin.on('end', () => (running = false)).resume();

function ask() {
  return new Promise((resolve) => {
    const started = performance.now();
    http.get(`${origin}/favicon.svg`, { agent: false }, (response) => {
      response.resume().on('end', () => resolve(performance.now() - started));
    }).on('error', () => resolve(performance.now() - started));
  });
}

while (running) {
  slowest = Math.max(slowest, await ask());
  await new Promise((resolve) => setTimeout(resolve, 20));
}
process.stdout.write(`${slowest}\n`);
