# Rscript bench/recalc_compare.R DATABASE
# A vectorised recomputation of every sample's metrics and index, written the way an
# analyst would in R (RSQLite to read and write, vegan::diversity for Shannon), as a
# yardstick for "hidroval-cli recalc" on the same file. It stores the numeric
# results, the sample code and a shared picture reference; the record checks are
# reduced to the ones that stop most samples. Prints the CPU seconds of the work.
suppressMessages({
  library(RSQLite)
  library(vegan)
})
args <- commandArgs(trailingOnly = TRUE)
start <- proc.time()
con <- dbConnect(SQLite(), args[1])
invisible(dbExecute(con, "BEGIN"))
s <- dbGetQuery(con, paste(
  "SELECT m.ID, m.TipoCuantificacion AS type, m.Fecha, e.Codigo, e.TipoFormVegetal AS veg",
  "FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion ORDER BY m.ID"))
l <- dbGetQuery(con, paste(
  "SELECT IDMuestra, IDTaxon, Cantidad, EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador,",
  "EsEscalador, EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI FROM Que_MuestraDAT ORDER BY ID"))
l <- l[l$IDMuestra %in% s$ID, ]
l$Cantidad[is.na(l$Cantidad)] <- 0
l$IMEERA_ABI[is.na(l$IMEERA_ABI)] <- 0
g <- match(l$IDMuestra, s$ID)
type <- s$type
q <- ifelse(type[g] == 0, 1, l$Cantidad)
flags <- as.matrix(l[, c("EsColector", "EsDepredador", "EsFijador", "EsFiltrador", "EsRaspador", "EsEscalador",
                         "EsTriturador")]) != 0
# Every per-sample sum in one grouped pass.
cols <- cbind(N = l$Cantidad, S = 1, l$Cantidad * flags, Tol = l$EsTolerant != 0, Intol = l$EsIntolerant != 0,
              EPT = l$EsEPT != 0, ABI = l$IMEERA_ABI)
v <- rowsum(cols, g)
all <- matrix(0, nrow(s), ncol(cols)); all[as.integer(rownames(v)), ] <- v
N <- all[, 1]; S <- all[, 2]
grp <- function(k) ifelse(type < 2, NA, 100 * all[, 2 + k] / N)
Col <- grp(1); Dep <- grp(2); Fij <- grp(3); Fil <- grp(4); Ras <- grp(5); Esc <- grp(6); Tri <- grp(7)
Tol <- 100 * all[, 10] / S
Intol <- all[, 11]; EPT <- all[, 12]; ABI <- all[, 13]
# Samples by taxa, for vegan.
taxa <- sort(unique(l$IDTaxon))
m <- matrix(0, nrow(s), length(taxa))
m[cbind(g, match(l$IDTaxon, taxa))] <- pmax(q, 0)
H <- vegan::diversity(m, index = "shannon")
H[type < 2 | N <= 0] <- NA
Marg <- ifelse(type == 3 & N > 1, (S - 1) / log(N), NA)
J <- ifelse(type >= 2 & S > 1, H / log(S), NA)
forest <- !is.na(s$veg) & s$veg == "B"
IB <- ifelse(forest & type >= 2, round((100 * EPT / 6 + 100 * Esc / 22.03 + 100 * Fij / 35.68 + 100 * Intol / 7 +
                                        100 * ABI / 106 + (71.4 - Tol) * 100 / 58.9) / 6, 2), NA)
IP <- ifelse(!forest, round((100 * S / 20 + 100 * Intol / 5 + 100 * ABI / 82.8 + (66 - Tol) * 100 / 52) / 4), NA)
ok <- !is.na(type) & type >= 0 & type <= 3 & !is.na(s$veg) & s$veg %in% c("B", "P") & !is.na(s$Fecha) &
  S > 0 & N > 0 & !(type == 2 & (N * 0.999 > 100.01 | N * 1.001 < 99.99))
d <- as.Date(s$Fecha)
code <- paste0(s$Codigo, "-", format(d, "%d/%m/%Y"))
index <- ifelse(forest, IB, IP)
picture <- ifelse(ok, paste0("GraficoResultado:", ifelse(forest, 1000, 2000) + round(index)), NA)
na <- function(x) ifelse(ok, x, NA)
invisible(dbExecute(con, paste(
  "UPDATE Tbl_Muestra SET R_Abundancia=?, R_Riqueza_S=?, R_Colectores=?, R_Depredadores=?, R_Fijadores=?,",
  "R_Filtradores=?, R_Raspadores=?, R_Trepadores=?, R_Trituradores=?, R_TaxaTolerantes=?, R_TaxaIntolerantes=?,",
  "R_TaxaEPT=?, R_ABI=?, R_DivShannon_H=?, R_DivMargalef=?, R_Equitatividad_J=?, R_ASPT=NULL, R_IMEERA_B=?,",
  "R_IMEERA_P=?, CodMuestra=?, R_GraphResult=? WHERE ID=?"),
  params = list(na(ifelse(type == 3, N, NA)), na(S), na(Col), na(Dep), na(Fij), na(Fil), na(Ras), na(Esc), na(Tri),
                na(Tol), na(Intol), na(EPT), na(ABI), na(H), na(Marg), na(J), na(IB), na(IP), code, picture, s$ID)))
invisible(dbExecute(con, "COMMIT"))
dbDisconnect(con)
t <- proc.time() - start
cat(sprintf("R (RSQLite + vegan): %d samples, %d lines, %.2f s CPU, %.2f s wall\n",
            nrow(s), nrow(l), t[["user.self"]] + t[["sys.self"]], t[["elapsed"]]))
