// Builds the static site into web/dist: the page and its worker bundled by esbuild, the English
// texts taken from the window's translation file, the engine module copied beside them, and a
// service worker that knows the exact list of files and a version made from their contents.
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const web = resolve(here, '..');
const repo = resolve(web, '..');
const dist = process.env.TREL_WEB_DIST ? resolve(process.env.TREL_WEB_DIST) : join(web, 'dist');
const generated = join(here, 'src', 'gen');

// The window's translation file: every Croatian source text and its English translation. The
// page looks its texts up by the Croatian source, as the window does, so nothing is typed twice.
export function readTranslations(tsFile) {
  const xml = readFileSync(tsFile, 'utf8');
  const decode = (s) =>
    s
      .replace(/&lt;/g, '<')
      .replace(/&gt;/g, '>')
      .replace(/&quot;/g, '"')
      .replace(/&apos;/g, "'")
      .replace(/&#x([0-9a-f]+);/gi, (_, h) => String.fromCodePoint(parseInt(h, 16)))
      .replace(/&#([0-9]+);/g, (_, d) => String.fromCodePoint(Number(d)))
      .replace(/&amp;/g, '&');
  const table = {};
  for (const m of xml.matchAll(/<message[^>]*>([\s\S]*?)<\/message>/g)) {
    const source = /<source>([\s\S]*?)<\/source>/.exec(m[1]);
    const translation = /<translation(?![^>]*type="(?:unfinished|obsolete|vanished)")[^>]*>([\s\S]*?)<\/translation>/.exec(m[1]);
    if (!source || !translation || translation[1] === '') continue;
    table[decode(source[1])] = decode(translation[1]);
  }
  return table;
}

// Where the engine module's build (web/build-wasm.sh) puts its loader, ES modules and .wasm.
function findEngine() {
  const dir = resolve(process.env.TREL_ENGINE_DIR ?? join(web, 'build', 'engine'));
  if (!existsSync(join(dir, 'engine-loader.mjs'))) {
    throw new Error(`engine module not found in ${dir}; build it first (web/build-wasm.sh)`);
  }
  return dir;
}

export async function buildSite() {
  mkdirSync(generated, { recursive: true });
  const en = readTranslations(join(repo, 'window', 'translations', 'trel_en.ts'));
  writeFileSync(join(generated, 'en.json'), JSON.stringify(en, null, 0));
  // The About window's change notes, in its order; the English comes with the other texts.
  const notes = [...readFileSync(join(repo, 'window', 'about_notes.h'), 'utf8').matchAll(/QT_TRANSLATE_NOOP\("trel::TForm2",\s*"((?:[^"\\]|\\.)*)"\)/g)].map((m) => JSON.parse(`"${m[1]}"`));
  writeFileSync(join(generated, 'notes.json'), JSON.stringify(notes));

  const engine = findEngine();
  rmSync(dist, { recursive: true, force: true });
  mkdirSync(dist, { recursive: true });
  mkdirSync(join(dist, 'engine'));
  for (const f of readdirSync(engine)) {
    if (/\.(mjs|js|wasm)$/.test(f)) copyFileSync(join(engine, f), join(dist, 'engine', f));
  }

  const common = {
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: process.env.TREL_WEB_MINIFY !== '0',
    sourcemap: false,
    logLevel: 'warning',
  };
  await build({ ...common, entryPoints: [join(here, 'src', 'main.ts')], outfile: join(dist, 'app.js') });
  await build({
    ...common,
    entryPoints: [join(here, 'src', 'worker.ts')],
    outfile: join(dist, 'worker.js'),
  });

  for (const f of ['index.html', 'styles.css', 'help.html', 'help-en.html']) copyFileSync(join(here, f), join(dist, f));
  // A name for this build (a release, a test's second version) in the page itself.
  if (process.env.TREL_WEB_STAMP) {
    const page = join(dist, 'index.html');
    const stamp = process.env.TREL_WEB_STAMP.replace(/[^\w.-]/g, '');
    writeFileSync(page, readFileSync(page, 'utf8').replace('<head>', `<head>\n<meta name="trel-build" content="${stamp}">`));
  }
  copyFileSync(join(repo, 'window', 'trelhelp.html'), join(dist, 'trelhelp.html'));
  copyFileSync(join(repo, 'window', 'trelhelp-en.html'), join(dist, 'trelhelp-en.html'));
  copyFileSync(join(repo, 'packaging', 'hr.trel.TrelKalkulator.svg'), join(dist, 'icon.svg'));
  writeFileSync(
    join(dist, 'manifest.webmanifest'),
    JSON.stringify(
      {
        name: 'Trel kalkulator',
        short_name: 'Trel',
        start_url: './',
        scope: './',
        display: 'standalone',
        background_color: '#f0f0f0',
        theme_color: '#2f5f9f',
        icons: [{ src: 'icon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' }],
      },
      null,
      1,
    ),
  );

  // The service worker's version is the hash of everything it caches, so any change to any file
  // makes a new cache that is filled whole before it takes over.
  const files = readdirSync(dist, { recursive: true })
    .map(String)
    .filter((f) => f !== 'sw.js' && f !== 'version.txt' && !statSync(join(dist, f)).isDirectory())
    .sort();
  const hash = createHash('sha256');
  for (const f of files) hash.update(f).update(readFileSync(join(dist, f)));
  const version = hash.digest('hex').slice(0, 16);
  writeFileSync(join(dist, 'version.txt'), version + '\n');
  await build({
    ...common,
    entryPoints: [join(here, 'src', 'sw.ts')],
    outfile: join(dist, 'sw.js'),
    external: ['./engine/engine-loader.mjs'],
    define: { SW_VERSION: JSON.stringify(version), SW_FILES: JSON.stringify(['./', ...files, 'version.txt']) },
  });
  return { dist, version };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { dist: out, version } = await buildSite();
  console.log(`site built in ${out} (version ${version})`);
}
