#!/usr/bin/env python3
"""Writes a Shift-JIS text tree for the grep benchmark: Japanese prose, CR LF line ends,
nested folders, about 200 MB in total. Fixed seed, so every run writes the same bytes.

usage: gen_grep_tree.py OUT_DIR [TOTAL_MB]
"""
import os
import random
import sys

SEED = 20240611
RARE = "蒸気機関車"  # appears in a few lines only

NOUNS = ("会議 資料 天気 電車 学校 先生 友達 時間 仕事 問題 結果 方法 説明 経済 社会 政治 文化 歴史 "
         "研究 技術 情報 開発 環境 地域 生活 家族 子供 病院 図書館 公園 食事 料理 旅行 季節 気持ち "
         "意見 計画 準備 調査 報告 理由 目的 場合 部分 全体 自然 科学 言葉 文章 新聞 番組 映画 音楽").split()
KATA = ("コンピュータ ネットワーク データ システム プログラム サーバー メール ソフトウェア "
        "インターネット デザイン テスト プロジェクト ミーティング スケジュール レポート "
        "カメラ テレビ ラジオ ホテル レストラン コーヒー パン バス タクシー ニュース").split()
VERBS = ("行きました 来ました 見ました 書きました 読みました 話しました 考えました 始めました "
         "終わりました 決めました 調べました 作りました 使いました 届きました 変わりました "
         "あります います なります できます 思います 分かります 続きます 進みます").split()
ADJ = ("新しい 古い 大きな 小さな 静かな 便利な 大切な 難しい 易しい 明るい 暗い 早い 遅い "
       "美しい 面白い 詳しい 正しい 多くの 少しの 様々な").split()
PART = "は が を に で と も から まで より".split()
TAIL = ["です。", "でした。", "だと思います。", "ということです。", "。", "のようです。"]


def sentence(rng):
    words = []
    for _ in range(rng.randint(2, 4)):
        if rng.random() < 0.3:
            words.append(rng.choice(ADJ))
        words.append(rng.choice(KATA) if rng.random() < 0.25 else rng.choice(NOUNS))
        words.append(rng.choice(PART))
    if rng.random() < 0.1:
        words.append("%d年%d月%d日に" % (rng.randint(1990, 2030), rng.randint(1, 12), rng.randint(1, 28)))
    if rng.random() < 0.5:
        words.append(rng.choice(VERBS))
        words.append("。")
    else:
        words.append(rng.choice(NOUNS))
        words.append(rng.choice(TAIL))
    return "".join(words)


def main():
    out = sys.argv[1]
    total = int(float(sys.argv[2]) * 1024 * 1024) if len(sys.argv) > 2 else 200 * 1024 * 1024
    rng = random.Random(SEED)
    pool = [sentence(rng).encode("cp932") for _ in range(30000)]
    rare_line = ("その日、古い" + RARE + "が駅に着きました。").encode("cp932")
    # Folders two levels deep; files of 0.5 to 2 MB.
    written = 0
    index = 0
    while written < total:
        a, b = index % 4, (index // 4) % 6
        folder = os.path.join(out, "part%d" % a, "sec%02d" % b)
        os.makedirs(folder, exist_ok=True)
        size = min(total - written, rng.randint(512 * 1024, 2 * 1024 * 1024))
        lines = []
        n = 0
        while n < size:
            if rng.random() < 0.00002:
                line = rare_line
            else:
                line = b"".join(rng.choices(pool, k=rng.randint(1, 3)))
            lines.append(line)
            n += len(line) + 2
        data = b"\r\n".join(lines) + b"\r\n"
        with open(os.path.join(folder, "doc%04d.txt" % index), "wb") as f:
            f.write(data)
        written += len(data)
        index += 1


if __name__ == "__main__":
    main()
