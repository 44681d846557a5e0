// A caption service for the service watch's tests. It listens on 127.0.0.1 at STAGE_PORT and
// announces that port, and ends at the end of its input. What a restarted one (STAGE_PORT is
// never "0" in these tests, so every start but the test's own first) does instead comes from
// restarted.txt in its working directory: "exit" ends with status 3 before announcing,
// "other port" listens on a port of its own choice, "stubborn" does that too and never ends by
// itself, "no listener" announces the port without listening. Each start appends its pid and
// token to starts.jsonl, and what it reads on its input to input-<pid>.txt.
import { appendFileSync, existsSync, readFileSync } from 'node:fs';
import net from 'node:net';

appendFileSync('starts.jsonl', `${JSON.stringify({ pid: process.pid, token: process.env.STAGE_ACCESS_TOKEN })}\n`);
const first = !existsSync('first-started');
appendFileSync('first-started', '');
const plan = first || !existsSync('restarted.txt') ? 'listen' : readFileSync('restarted.txt', 'utf8').trim();

process.stdin.on('data', (chunk) => appendFileSync(`input-${process.pid}.txt`, chunk));
if (plan !== 'stubborn') process.stdin.on('end', () => process.exit(0));

const announce = (port) => process.stdout.write(`Presentation computer: http://localhost:${port}\n`);
const wanted = Number(process.env.STAGE_PORT);
if (plan === 'exit') process.exit(3);
if (plan === 'no listener') {
  announce(wanted);
} else {
  const server = net.createServer((socket) => socket.destroy());
  server.listen(plan === 'other port' || plan === 'stubborn' ? 0 : wanted, '127.0.0.1', () => announce(server.address().port));
}
