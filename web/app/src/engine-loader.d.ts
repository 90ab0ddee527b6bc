// The engine build's loader (web/engine-loader.mjs), copied beside the page as engine/.
declare module '*engine-loader.mjs' {
  export function engineFileName(simd?: boolean): string;
  export function runsSimd(): boolean;
  export function loadEngine(options?: object): Promise<unknown>;
}
